// SPDX-License-Identifier: GPL-3.0-or-later
// The routing page against the simulator's driver over the real control socket: a drag
// reaches the driver's matrix, and the driver's changes reach the page through its poll.
#include "device/DriverChannel.h"
#include "device/DriverRequests.h"
#include "panels/PageGeometry.h"
#include "platform/SocketDriverDevices.h"
#include "routing/ConnectorComponent.h"
#include "routing/FilterComponent.h"
#include "routing/GraphEditorPanel.h"
#include "routing/PinComponent.h"
#include "support/MessagePump.h"
#include "support/RoutingPageMouse.h"
#include "support/SettleRequests.h"
#include "support/SimulatorFixture.h"

#include <gtest/gtest.h>

namespace
{
int boxCount (const GraphEditorPanel& page)
{
    int boxes = 0;
    for (auto* child : page.getChildren())
        boxes += dynamic_cast<FilterComponent*> (child) != nullptr ? 1 : 0;
    return boxes;
}

class GraphEditorIntegration : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        ASSERT_TRUE (channel.open());
        ASSERT_TRUE (requests.openNow());
        requests.start();
        page = std::make_unique<GraphEditorPanel> (&requests);
        page->setBounds (PageGeometry::pageLocal);
        page->setVisible (true);
        settle();
    }

    void TearDown() override
    {
        page.reset();
        requests.stop();
        SimulatorFixture::TearDown();
    }

    void settle() { ASSERT_TRUE (settleRequests (requests)); }

    DriverChannel channel{std::make_unique<SocketDriverDevices>()}; // the test's own, beside the panel's
    DriverRequests requests{std::make_unique<SocketDriverDevices>(), nullptr};
    std::unique_ptr<GraphEditorPanel> page;
};
} // namespace

TEST_F (GraphEditorIntegration, ADragFromPinToPinChangesTheDriversMatrix)
{
    ASSERT_EQ (page->getNumConnectors(), 0);
    const RoutingPageMouse mouse (*page);
    mouse.dragPin (mouse.pin (RouteGraph::deviceIn, 0, false), mouse.centreOf (mouse.pin (RouteGraph::winIn, 1, true)));
    settle();
    EXPECT_EQ (driverCells(), std::vector<int>{48}); // DEVICE IN 0 -> WIN IN 1

    // Pulled off again onto empty space, the driver loses it too.
    auto* curve = page->getConnectorFor (RouteGraph::connection (RouteGraph::deviceIn, 0, RouteGraph::winIn, 1));
    ASSERT_NE (curve, nullptr);
    mouse.pullOff (*curve, RoutingPageMouse::pointOnCurve (*curve, 0.5f), {420.0f, 180.0f});
    settle();
    EXPECT_TRUE (driverCells().empty());
}

TEST_F (GraphEditorIntegration, AMatrixChangedInTheSimulatorAppearsAtTheNextPoll)
{
    EXPECT_EQ (page->getTimerInterval(), 500);
    client ("set", "driver", "cell", 11, 27, 1); // WIN IN 11 <- DEVICE IN 7, cell 335
    const auto expected = RouteGraph::connection (RouteGraph::deviceIn, 7, RouteGraph::winIn, 11);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return page->getConnectorFor (expected) != nullptr; }));
    EXPECT_EQ (page->getNumConnectors(), 1);

    client ("set", "driver", "cell", 11, 27, 0);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return page->getNumConnectors() == 0; }));
}

TEST_F (GraphEditorIntegration, TheDriverGoingShowsSixBoxesAndNoCurves)
{
    ASSERT_TRUE (RouteGraph::sendRouteMatrix (channel, RouteMatrix::softwareModeDefault()));
    ASSERT_TRUE (MessagePump::runUntil ([&] { return page->getNumConnectors() == 14; }));

    client ("driver", "down");
    EXPECT_TRUE (MessagePump::runUntil ([&] { return page->getNumConnectors() == 0; }));
    EXPECT_EQ (boxCount (*page), 6);

    // A drop while the driver is gone keeps the curve until the failed write's reply brings
    // the driver's (empty) routing back.
    const RoutingPageMouse mouse (*page);
    mouse.dragPin (mouse.pin (RouteGraph::winOut, 0, false),
                   mouse.centreOf (mouse.pin (RouteGraph::deviceOut, 0, true)));
    EXPECT_EQ (page->getNumConnectors(), 1);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return page->getNumConnectors() == 0; }));
}

namespace
{
const juce::KeyPress undoKey ('z', juce::ModifierKeys::ctrlModifier, 0);
const juce::KeyPress redoKeys[] = {
    juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0),
    juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)};
} // namespace

// Each kind of change the page makes, undone one by one back to where the driver started and
// made again with either redo key, the driver's matrix checked at every step.
TEST_F (GraphEditorIntegration, UndoWritesTheMatrixBeforeEachChangeAndRedoWritesItAgain)
{
    ASSERT_TRUE (RouteGraph::sendRouteMatrix (channel, RouteMatrix::hardwareModeDefault()));
    ASSERT_TRUE (MessagePump::runUntil ([&] { return page->getNumConnectors() == 6; }));
    std::vector<std::vector<int>> steps{driverCells()};
    const auto changed = [&]
    {
        settle();
        steps.push_back (driverCells());
        EXPECT_NE (steps.back(), steps[steps.size() - 2]);
    };

    const RoutingPageMouse mouse (*page);
    mouse.dragPin (mouse.pin (RouteGraph::asioOut, 0, false), mouse.centreOf (mouse.pin (RouteGraph::winIn, 1, true)));
    changed(); // a wire added
    auto* moved = page->getConnectorFor (RouteGraph::connection (RouteGraph::winOut, 2, RouteGraph::deviceOut, 0));
    ASSERT_NE (moved, nullptr);
    mouse.pullOff (*moved, RoutingPageMouse::pointOnCurve (*moved, 0.85f),
                   mouse.centreOf (mouse.pin (RouteGraph::deviceOut, 3, true)));
    changed(); // a wire moved
    auto* deleted = page->getConnectorFor (RouteGraph::connection (RouteGraph::winOut, 1, RouteGraph::deviceOut, 1));
    ASSERT_NE (deleted, nullptr);
    ASSERT_TRUE (deleted->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    changed(); // a wire removed
    page->disconnectNode (RouteGraph::deviceIn);
    changed(); // "断开所有连接"

    for (size_t step = steps.size() - 1; step > 0; --step)
    {
        ASSERT_TRUE (page->keyPressed (undoKey));
        settle();
        EXPECT_EQ (driverCells(), steps[step - 1]) << "undoing change " << step;
        EXPECT_EQ (page->getRouteGraph().buildRouteMatrix().connectedCells(), steps[step - 1]);
    }
    EXPECT_EQ (steps.front(), RouteMatrix::hardwareModeDefault().connectedCells());
    ASSERT_TRUE (page->keyPressed (undoKey));
    settle();
    EXPECT_EQ (driverCells(), steps.front()) << "nothing older to undo";

    for (size_t step = 1; step < steps.size(); ++step)
    {
        ASSERT_TRUE (page->keyPressed (redoKeys[step % 2]));
        settle();
        EXPECT_EQ (driverCells(), steps[step]) << "redoing change " << step;
    }

    // Neither during a drag: the curve in hand stays, and the driver keeps its matrix.
    mouse.pressAndDrag (mouse.pin (RouteGraph::winOut, 7, false),
                        mouse.centreOf (mouse.pin (RouteGraph::asioIn, 7, true)));
    ASSERT_TRUE (page->isDragging());
    EXPECT_FALSE (page->undo());
    EXPECT_NE (page->getDraggingConnector(), nullptr);
    page->cancelDrag();
    settle();
    EXPECT_EQ (driverCells(), steps.back());
}

TEST_F (GraphEditorIntegration, ARoutingChangedElsewhereEndsWhatCanBeUndone)
{
    const RoutingPageMouse mouse (*page);
    mouse.dragPin (mouse.pin (RouteGraph::deviceIn, 0, false), mouse.centreOf (mouse.pin (RouteGraph::winIn, 1, true)));
    settle();
    ASSERT_EQ (driverCells(), std::vector<int>{48});

    client ("set", "driver", "cell", 0, 12, 1); // WIN IN 0 <- ASIO OUT 0, cell 12
    const auto elsewhere = RouteGraph::connection (RouteGraph::asioOut, 0, RouteGraph::winIn, 0);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return page->getConnectorFor (elsewhere) != nullptr; }));
    EXPECT_FALSE (page->undo());
    settle();
    EXPECT_EQ (driverCells(), (std::vector<int>{12, 48})) << "the page's wire stays with the other";

    // The history starts again from the driver's matrix.
    mouse.dragPin (mouse.pin (RouteGraph::winOut, 0, false),
                   mouse.centreOf (mouse.pin (RouteGraph::deviceOut, 1, true)));
    settle();
    ASSERT_EQ (driverCells(), (std::vector<int>{12, 48, 588}));
    EXPECT_TRUE (page->undo());
    settle();
    EXPECT_EQ (driverCells(), (std::vector<int>{12, 48}));
    EXPECT_FALSE (page->undo());
}
