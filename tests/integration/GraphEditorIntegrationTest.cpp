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
