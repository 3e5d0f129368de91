// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with the simulator's driver: the driver page's switches and
// sliders and the rate bar's boxes reaching the driver, the sub-page following the card the
// driver serves, and the driver going away and coming back under the routing page, whose
// drags reach the driver only while it is there. The rate box and the ASIO reset are in
// DriverPagesGui, the routing page's other gestures in GraphEditorGui. Screenshots stay in
// build/test-artifacts.
#include "app/MainContentComponent.h"
#include "gui/EndToEndGui.h"
#include "gui/ScreenText.h"
#include "panels/driver/DuckingSliders.h"
#include "panels/driver/RatePanel.h"
#include "panels/driver/VerinSoftPanel.h"
#include "platform/Utf8.h"
#include "routing/RouteGraph.h"
#include "routing/RouteMatrix.h"

#include <algorithm>

namespace
{
class EndToEndDriver : public EndToEndGui
{
protected:
    bool cellsConnected (const std::vector<int>& cells)
    {
        const auto now = driverCells();
        return std::all_of (cells.begin(), cells.end(),
                            [&] (int cell) { return std::find (now.begin(), now.end(), cell) != now.end(); });
    }

    // Clicks a page button and waits until a control of the page is drawn where the window
    // showed something else before.
    juce::Image showPage (const char* button, juce::Rectangle<int> control, const juce::String& name)
    {
        const auto before = panel().screenshot (name + "_before");
        if (!click (layout().bounds ({button})))
            return {};
        return waitForShot (
            name, [&] (const juce::Image& shot)
            { return differingPixels (before, shot, control) * 4 > control.getWidth() * control.getHeight(); });
    }

    // The status row reads the driver's version, its USB and ASIO states and a run count.
    bool statusRowAndCountShown (const juce::Image& shot)
    {
        return statusRowShown (shot) &&
               ScreenText::readNumber (shot, inShot (layout().bounds ({"runCount"}))).getIntValue() > 0;
    }
};
} // namespace

TEST_F (EndToEndDriver, DriverPageSwitchesSlidersAndRateBarBoxesReachTheDriver)
{
    client ("set", "driver", "pid", 4776); // a Verin card's driver
    client ("set", "driver", "ducking", 1);
    client ("set", "driver", "buffer", RatePanel::bufferSizes[1]);
    client ("set", "driver", "latency", 2);
    ASSERT_TRUE (startPanel());

    const auto firstSwitch = layout().bounds ({"driverPage", "verinPage", "routeSwitch1"});
    ASSERT_TRUE (showPage ("driverButton", firstSwitch, "e2e_page_driver_verin").isValid())
        << "the driver page shows the Verin sub-page";

    ASSERT_TRUE (choose (firstSwitch, 1)) << panel().error(); // "打开"
    const auto& pair = VerinSoftPanel::routePairs[0];
    EXPECT_TRUE (waitFor (
        [&] {
            return cellsConnected ({pair.cell0(), pair.cell1()});
        }))
        << "the switch connects its two cells of the driver's matrix";

    const auto speed = layout().bounds ({"driverPage", "verinPage", "speedSlider"});
    ASSERT_TRUE (panel().drag (speed.getCentre(), {speed.getRight() + 20, speed.getCentreY()})) << panel().error();
    EXPECT_TRUE (waitForDriver ("duckingSpeed", DuckingSliders::maxValue)) << "the speed bar dragged to its end";

    // The rate bar: the next buffer size, the next latency, ducking off.
    ASSERT_TRUE (choose (layout().bounds ({"ratePanel", "bufferBox"}), 1)) << panel().error();
    EXPECT_TRUE (waitForDriver ("buffer", RatePanel::bufferSizes[2]));
    ASSERT_TRUE (choose (layout().bounds ({"ratePanel", "latencyBox"}), 1)) << panel().error();
    EXPECT_TRUE (waitForDriver ("latency", 3));
    ASSERT_TRUE (choose (layout().bounds ({"ratePanel", "duckingBox"}), -1)) << panel().error();
    EXPECT_TRUE (waitForDriver ("duckingOn", 0));

    // The driver now serves a Korvo card: its own sub-page, its depth bar.
    const auto depth = layout().bounds ({"driverPage", "korvoPage", "depthSlider"});
    const auto verinPage = panel().screenshot ("e2e_driver_before_korvo");
    client ("set", "driver", "ducking", 1);
    client ("set", "driver", "pid", 7293);
    ASSERT_TRUE (
        waitForShot ("e2e_page_driver_korvo", [&] (const juce::Image& shot)
                     { return differingPixels (verinPage, shot, depth) * 4 > depth.getWidth() * depth.getHeight(); })
            .isValid())
        << "the Korvo sub-page replaces the Verin one";
    ASSERT_TRUE (panel().drag (depth.getCentre(), {depth.getX() - 20, depth.getCentreY()})) << panel().error();
    EXPECT_TRUE (waitForDriver ("duckingDepth", 0)) << "the depth bar dragged to its start";
    EXPECT_TRUE (panel().panelRunning());
}

TEST_F (EndToEndDriver, RoutingPageFollowsTheDriverAwayAndBack)
{
    ASSERT_TRUE (startPanel());
    const auto deviceIn = layout().pinCentre (RouteGraph::deviceIn, 0, false);
    ASSERT_TRUE (showPage ("routingButton", {deviceIn.x - 4, deviceIn.y - 4, 8, 8}, "e2e_routing_empty").isValid())
        << "the routing page shows its pins";

    client ("driver", "down");
    ASSERT_TRUE (waitForShot ("e2e_routing_driver_down",
                              [&] (const juce::Image& s) { return statusRowEmpty (s, noCardLine (false)); })
                     .isValid())
        << "the status row empties when the driver goes";
    // A drag without a driver: the page takes nothing.
    ASSERT_TRUE (panel().drag (layout().pinCentre (RouteGraph::asioOut, 0, false),
                               layout().pinCentre (RouteGraph::deviceOut, 0, true)))
        << panel().error();

    client ("driver", "up");
    const auto up =
        waitForShot ("e2e_routing_driver_up", [&] (const juce::Image& s) { return statusRowAndCountShown (s); });
    ASSERT_TRUE (up.isValid()) << "the status row comes back with the driver";

    // Back with the driver: a drag wires it, and only this one.
    ASSERT_TRUE (panel().drag (deviceIn, layout().pinCentre (RouteGraph::winIn, 1, true))) << panel().error();
    RouteMatrix expected;
    expected.set ({RouteGraph::deviceIn, 0, RouteGraph::winIn, 1});
    EXPECT_TRUE (waitForCells (expected.connectedCells()))
        << "the drag made with the driver back reaches it; the one made without it left nothing";

    const auto curveArea = juce::Rectangle<int> (deviceIn, layout().pinCentre (RouteGraph::winIn, 1, true));
    EXPECT_TRUE (waitForShot ("e2e_page_routing", [&] (const juce::Image& s)
                              { return differingPixels (up, s, curveArea.expanded (4)) > 50; })
                     .isValid())
        << "the new curve is drawn";

    ASSERT_TRUE (choose (layout().bounds ({"ratePanel", "latencyBox"}), 1)) << panel().error();
    EXPECT_TRUE (waitForDriver ("latency", 3)) << "the rate bar reaches the driver that came back";
    EXPECT_TRUE (panel().panelRunning());
}
