// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb against a driver that answers every request 120 ms late (well
// inside the panel's 250 ms reply bound, past which the driver counts as lost): the
// window keeps answering the user while a ducking drag's requests are on their way, and the
// routing page then shows the driver's matrix. Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "panels/driver/DuckingSliders.h"
#include "routing/RouteGraph.h"
#include "routing/RouteMatrix.h"

namespace
{
class SlowDriverGui : public EndToEndGui
{
protected:
    // Pixels of the curves' green on the page.
    static int curvePixels (const juce::Image& shot)
    {
        return matchingPixels (shot, PageGeometry::pageArea,
                               [] (juce::Colour c)
                               { return c.getGreen() > 100 && c.getRed() < 60 && c.getBlue() < 60; });
    }
};
} // namespace

TEST_F (SlowDriverGui, HardwarePageShowsWhileADuckingDragIsOnItsWayAndRoutingFollowsTheDriver)
{
    client ("set", "driver", "pid", 4763); // a Marrow card's driver: the ducking sliders in a column
    client ("set", "driver", "ducking", 1);
    client ("set", "driver", "version", 118);
    ASSERT_TRUE (startPanel());

    // The routing page without routes: its pins alone.
    const auto onHardware = panel().screenshot ("slow_driver_start");
    ASSERT_TRUE (click (layout().bounds ({"routingButton"})));
    const auto pinsOnly = waitForShot ("slow_driver_routing_empty", [&] (const juce::Image& shot)
                                       { return curvePixels (shot) > curvePixels (onHardware); });
    ASSERT_TRUE (pinsOnly.isValid());

    // The driver gets two routes from elsewhere.
    RouteMatrix routes;
    routes.set ({RouteGraph::deviceIn, 0, RouteGraph::winIn, 1});
    routes.set ({RouteGraph::winOut, 0, RouteGraph::deviceOut, 0});
    for (const int cell : routes.connectedCells())
        client ("set", "driver", "cell", cell / RouteMatrix::side, cell % RouteMatrix::side, 1);

    const auto speed = layout().bounds ({"driverPage", "marrowPage", "speedSlider"});
    ASSERT_TRUE (click (layout().bounds ({"driverButton"})));
    ASSERT_TRUE (
        waitForShot ("slow_driver_driver_page", [&] (const juce::Image& shot)
                     { return differingPixels (pinsOnly, shot, speed) * 4 > speed.getWidth() * speed.getHeight(); })
            .isValid())
        << "the driver page shows its sliders";

    client ("driver", "delay", 120);
    const auto onDriverPage = panel().screenshot ("slow_driver_before_drag");
    // Twenty steps to the bar's end, then at once "声卡设置".
    ASSERT_TRUE (panel().dragThenClick (speed.getCentre(), {speed.getRight() + 20, speed.getCentreY()}, 20,
                                        layout().bounds ({"hardwareButton"}).getCentre()))
        << panel().error();
    // The threshold bar, which the drag leaves alone, is gone once the hardware page is up.
    const auto threshold = layout().bounds ({"driverPage", "marrowPage", "thresholdSlider"});
    const auto hardware = waitForShot (
        "slow_driver_hardware_page_during_drag", [&] (const juce::Image& shot)
        { return differingPixels (onDriverPage, shot, threshold) * 4 > threshold.getWidth() * threshold.getHeight(); });
    ASSERT_TRUE (hardware.isValid()) << "the hardware page replaces the driver page";
    EXPECT_TRUE (waitForDriver ("duckingSpeed", DuckingSliders::maxValue))
        << "the drag's last value reaches the driver";

    // The routing page shows the driver's two routes, not nothing and not a wish.
    ASSERT_TRUE (click (layout().bounds ({"routingButton"})));
    const auto routing = waitForShot ("slow_driver_routing_page", [&] (const juce::Image& shot)
                                      { return curvePixels (shot) > curvePixels (pinsOnly) + 300; });
    EXPECT_TRUE (routing.isValid()) << "the driver's routes are drawn";
    EXPECT_EQ (driverCells(), routes.connectedCells());
    EXPECT_TRUE (panel().panelRunning());
}
