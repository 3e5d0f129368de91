// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with the simulator's driver: the routing page wired by dragging
// from pin to pin, a curve selected and deleted from the keyboard, a box's menu and its
// question, and changes undone and redone from the keyboard, each reaching the driver's
// matrix. Screenshots stay in build/test-artifacts.
#include "device/DriverChannel.h"
#include "gui/EndToEndGui.h"
#include "platform/SocketDriverDevices.h"
#include "platform/Utf8.h"
#include "routing/ConnectorComponent.h"
#include "routing/FilterComponent.h"
#include "routing/GraphEditorPanel.h"

namespace
{
const juce::Point<int> routingButton{262 + 41, 29};

// Pixels of the curves' green in the page.
int curvePixels (const juce::Image& shot)
{
    return EndToEndGui::matchingPixels (shot, PageGeometry::pageArea,
                                        [] (juce::Colour c)
                                        { return c.getGreen() > 100 && c.getRed() < 60 && c.getBlue() < 60; });
}

// Pixels of the selection's orange in the page.
int selectionPixels (const juce::Image& shot)
{
    return EndToEndGui::matchingPixels (shot, PageGeometry::pageArea,
                                        [] (juce::Colour c) {
                                            return c.getRed() > 200 && c.getGreen() > 120 && c.getGreen() < 200 &&
                                                   c.getBlue() < 80;
                                        });
}

class GraphEditorGui : public EndToEndGui
{
protected:
    // The middle of a connection's curve in the main content.
    juce::Point<int> curveMiddle (const RouteGraph::Connection& c) const
    {
        const auto& page = layout().routingPage();
        const auto start = page.pinPoint (c.source.nodeID.uid, c.source.channelIndex, false);
        const auto end = page.pinPoint (c.destination.nodeID.uid, c.destination.channelIndex, true);
        const auto curve = ConnectorComponent::curveFor (*start, *end, start->y);
        return onPage (curve.getPointAlongPath (curve.getLength() * 0.5f).roundToInt());
    }

    // The question "断开所有连接" asks.
    static Notice disconnectQuestion()
    {
        return {utf8 ("确定要断开所有连接吗?"), juce::MessageBoxIconType::QuestionIcon, {utf8 ("断开"), utf8 ("取消")}};
    }
};
} // namespace

TEST_F (GraphEditorGui, DraggingFromPinToPinWiresTheDriverAndCurvesCanBeRemoved)
{
    ASSERT_TRUE (startPanel());
    ASSERT_TRUE (panel().click (routingButton)) << panel().error();
    const auto empty = waitForShot ("routing_page_empty", [] (const juce::Image& s) { return curvePixels (s) > 0; });
    ASSERT_TRUE (empty.isValid()) << "the routing page shows its green output pins";
    const int pinsOnly = curvePixels (empty);

    // "声卡输入" pin 1 onto "电脑录音" pin 2.
    ASSERT_TRUE (panel().drag (layout().pinCentre (RouteGraph::deviceIn, 0, false),
                               layout().pinCentre (RouteGraph::winIn, 1, true)))
        << panel().error();
    EXPECT_TRUE (waitForCells ({48})) << "DEVICE IN 0 -> WIN IN 1 reaches the driver";
    const auto wired =
        waitForShot ("routing_page_one_curve", [&] (const juce::Image& s) { return curvePixels (s) > pinsOnly + 100; });
    EXPECT_TRUE (wired.isValid()) << "the new curve is drawn";

    // More routes from the driver side: they appear with the next poll.
    RouteMatrix routes;
    for (const auto& route : std::vector<RouteMatrix::Route>{{RouteGraph::deviceIn, 0, RouteGraph::winIn, 1},
                                                             {RouteGraph::winOut, 0, RouteGraph::deviceOut, 0},
                                                             {RouteGraph::deviceIn, 0, RouteGraph::deviceOut, 0},
                                                             {RouteGraph::asioOut, 0, RouteGraph::winIn, 0},
                                                             {RouteGraph::winOut, 5, RouteGraph::asioIn, 5}})
        routes.set (route);
    DriverChannel channel{std::make_unique<SocketDriverDevices>()};
    ASSERT_TRUE (channel.open());
    ASSERT_TRUE (RouteGraph::sendRouteMatrix (channel, routes));
    const auto five = waitForShot ("routing_page_connections",
                                   [&] (const juce::Image& s) { return curvePixels (s) > pinsOnly + 800; });
    ASSERT_TRUE (five.isValid()) << "the driver's routes are drawn";

    // A click selects a curve; the Delete key removes its connection.
    const auto selected = RouteGraph::connection (RouteGraph::winOut, 0, RouteGraph::deviceOut, 0);
    ASSERT_TRUE (panel().click (curveMiddle (selected))) << panel().error();
    const auto shown =
        waitForShot ("routing_page_selected", [] (const juce::Image& s) { return selectionPixels (s) > 200; });
    EXPECT_TRUE (shown.isValid()) << "the selected curve is marked";
    ASSERT_TRUE (panel().key ("Delete")) << panel().error();
    routes.set ({RouteGraph::winOut, 0, RouteGraph::deviceOut, 0}, 0);
    EXPECT_TRUE (waitForCells (routes.connectedCells()));

    // "断开所有连接" on "声卡输入" takes its two routes off the driver.
    const auto inside = layout().inContent (*layout().routingPage().getBoxForNode (RouteGraph::deviceIn)).getCentre();
    const auto before = panel().windows();
    ASSERT_TRUE (panel().click (inside, 3)) << panel().error();
    const auto menu = panel().waitForNewWindow (before); // the menu is a window of its own
    ASSERT_TRUE (menu.isNotEmpty()) << "the node's menu opens";
    panel().screenshotScreen ("routing_page_node_menu");
    ASSERT_TRUE (panel().click (inside + juce::Point<int> (30, 12))) << panel().error();
    EXPECT_TRUE (panel().waitUntilGone (menu)) << "the chosen item closes the menu";
    ASSERT_TRUE (answerNotice (disconnectQuestion())) << "answered with 断开";
    routes.set ({RouteGraph::deviceIn, 0, RouteGraph::winIn, 1}, 0);
    routes.set ({RouteGraph::deviceIn, 0, RouteGraph::deviceOut, 0}, 0);
    EXPECT_TRUE (waitForCells (routes.connectedCells()));
    const auto fewer = waitForShot ("routing_page_after_menu",
                                    [&] (const juce::Image& s) { return curvePixels (s) < curvePixels (five); });
    EXPECT_TRUE (fewer.isValid()) << "the curves of \"声卡输入\" are gone from the page";
    EXPECT_TRUE (panel().panelRunning());
}

// Undo and redo from the keyboard, Escape dropping a curve in the hand, and the question of
// "断开所有连接", each judged by the driver's matrix: a key or answer that wrote the wrong
// thing leaves a matrix other than the one waited for.
TEST_F (GraphEditorGui, KeyboardUndoRedoEscapeAndTheDisconnectQuestion)
{
    ASSERT_TRUE (startPanel());
    ASSERT_TRUE (panel().click (routingButton)) << panel().error();
    const auto empty = waitForShot ("routing_undo_empty", [] (const juce::Image& s) { return curvePixels (s) > 0; });
    ASSERT_TRUE (empty.isValid()) << "the routing page shows its green output pins";
    const int pinsOnly = curvePixels (empty);
    const auto wired = [&] (const juce::Image& s) { return curvePixels (s) > pinsOnly + 100; };
    const auto unwired = [&] (const juce::Image& s) { return curvePixels (s) < pinsOnly + 20; };

    ASSERT_TRUE (panel().drag (layout().pinCentre (RouteGraph::deviceIn, 0, false),
                               layout().pinCentre (RouteGraph::winIn, 1, true)))
        << panel().error();
    ASSERT_TRUE (waitForCells ({48})) << "DEVICE IN 0 -> WIN IN 1";
    EXPECT_TRUE (waitForShot ("routing_undo_wired", wired).isValid());

    // Escape with the button still held: the release on "声卡输出" pin 1 adds nothing, so the
    // undo that follows takes back the first wire, not this one.
    ASSERT_TRUE (panel().dragPressingKey (layout().pinCentre (RouteGraph::winOut, 0, false),
                                          layout().pinCentre (RouteGraph::deviceOut, 0, true), "Escape"))
        << panel().error();
    ASSERT_TRUE (panel().key ("ctrl+z")) << panel().error();
    EXPECT_TRUE (waitForCells ({})) << "Ctrl+Z writes the matrix from before the drag";
    EXPECT_TRUE (waitForShot ("routing_undo_undone", unwired).isValid()) << "the curve is gone from the page";

    ASSERT_TRUE (panel().key ("ctrl+y")) << panel().error();
    EXPECT_TRUE (waitForCells ({48})) << "Ctrl+Y writes it again";
    EXPECT_TRUE (waitForShot ("routing_undo_redone", wired).isValid());
    ASSERT_TRUE (panel().key ("ctrl+z")) << panel().error();
    EXPECT_TRUE (waitForCells ({}));
    ASSERT_TRUE (panel().key ("ctrl+shift+z")) << panel().error();
    EXPECT_TRUE (waitForCells ({48})) << "Ctrl+Shift+Z writes it again";

    // "断开所有连接" on "声卡输入" asks first.
    const auto inside = layout().inContent (*layout().routingPage().getBoxForNode (RouteGraph::deviceIn)).getCentre();
    // The menu's item takes a click only a while after the menu opened, and then even the
    // right button's own release may take it: it is clicked until the question is up.
    const auto askToDisconnect = [&] (const juce::String& name)
    {
        const auto before = panel().windows();
        if (!panel().click (inside, 3) || panel().waitForNewWindow (before).isEmpty())
            return juce::String();
        juce::String question;
        for (int attempt = 0; attempt < 5 && question.isEmpty(); ++attempt)
            if ((question = panel().waitForWindowNamed (utf8 ("提示"), 1000)).isEmpty())
                panel().click (inside + juce::Point<int> (30, 12));
        panel().screenshotScreen (ownName (name));
        return question.isEmpty() ? question : waitForNotice (disconnectQuestion());
    };
    const auto cancelled = askToDisconnect ("routing_disconnect_question");
    ASSERT_TRUE (cancelled.isNotEmpty()) << "the question comes up " << panel().error();
    ASSERT_TRUE (panel().key ("Escape")) << panel().error(); // "取消"
    ASSERT_TRUE (waitFor ([&] { return !panel().windows().contains (cancelled); })) << "the question goes";
    // Once this wire reaches the driver, the cancelled question has long been answered.
    ASSERT_TRUE (panel().drag (layout().pinCentre (RouteGraph::winOut, 0, false),
                               layout().pinCentre (RouteGraph::deviceOut, 0, true)))
        << panel().error();
    EXPECT_TRUE (waitForCells ({48, 560})) << "cancelled, the question took nothing off the driver";

    const auto accepted = askToDisconnect ("routing_disconnect_question_again");
    ASSERT_TRUE (accepted.isNotEmpty()) << "the question comes up again " << panel().error();
    ASSERT_TRUE (panel().key ("Return")) << panel().error(); // "断开"
    EXPECT_TRUE (waitForCells ({560})) << "answered, the wire of \"声卡输入\" is off the driver";
    ASSERT_TRUE (panel().key ("ctrl+z")) << panel().error();
    EXPECT_TRUE (waitForCells ({48, 560})) << "and Ctrl+Z puts it back";
    EXPECT_TRUE (waitForShot ("routing_undo_disconnect_undone", wired).isValid());
    EXPECT_TRUE (panel().panelRunning());
}
