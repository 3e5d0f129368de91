// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with the simulator's driver: page buttons, Ctrl+K and the
// status row as a person sees them. Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "gui/ScreenText.h"
#include "platform/Utf8.h"
#include "skin/PanelLook.h"

namespace
{
// Where the panel's window has its close button: a window built like the panel's, with the
// same look, lays its title bar out the same way.
juce::Rectangle<int> closeButtonArea()
{
    PanelLook look;
    juce::DocumentWindow window ("layout", juce::Colours::black,
                                 juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    window.setLookAndFeel (&look);
    window.setResizable (false, false);
    window.setTitleBarHeight (PanelUnderXvfb::titleBarHeight);
    window.setSize (920, 640);
    const auto area = window.getCloseButton()->getBoundsInParent();
    window.setLookAndFeel (nullptr);
    return area;
}

class MainContentGui : public EndToEndGui
{
protected:
    bool routingButtonReads (const juce::Image& shot) const
    {
        return reads (shot, {"routingButton"}, utf8 ("声音路由"));
    }
};
} // namespace

TEST_F (MainContentGui, StatusRowShowsTheDriverAndCtrlKTheRoutingButton)
{
    client ("driver", "down");
    client ("set", "driver", "version", "118");
    client ("set", "driver", "counter", "321");

    ASSERT_TRUE (startPanel());

    // Without the driver the routing button is hidden until Ctrl+K.
    // Without a driver since the start, the driver controls stay hidden: the line names the
    // card alone.
    const auto noCard = utf8 ("没找到HID设备");
    const auto before =
        waitForShot ("main_content_no_driver", [&] (const juce::Image& shot) { return statusRowEmpty (shot, noCard); });
    ASSERT_TRUE (before.isValid()) << "the message line reads " << noCard << " over an empty status row";
    EXPECT_TRUE (reads (before, {"hardwareButton"}, utf8 ("声卡设置")));
    EXPECT_FALSE (routingButtonReads (before));

    // Keys reach the main content through the focused page button, as after any click.
    ASSERT_TRUE (panel().click ({75, 30})) << panel().error();
    const auto closeButton = closeButtonArea();
    const auto closeButtonInContent = closeButton - PanelUnderXvfb::contentOrigin();
    const auto beforeKey = panel().screenshot ("main_content_before_ctrl_shift_k");
    ASSERT_TRUE (panel().key ("ctrl+shift+k")) << panel().error();
    // A later event that shows: the mouse over the close button changes its picture. The
    // panel takes the key before it, and paints whatever the key changed with it or before.
    ASSERT_TRUE (panel().hover (closeButton.getCentre())) << panel().error();
    const auto shifted = waitForShot ("main_content_ctrl_shift_k", [&] (const juce::Image& shot)
                                      { return differingPixels (shot, beforeKey, closeButtonInContent) > 0; });
    ASSERT_TRUE (shifted.isValid()) << "the close button never showed the mouse over it";
    const auto routingArea = layout().bounds ({"routingButton"});
    EXPECT_EQ (differingPixels (beforeKey, shifted, routingArea), 0) << "Ctrl+Shift+K reveals nothing";
    EXPECT_FALSE (routingButtonReads (shifted));

    ASSERT_TRUE (panel().key ("ctrl+k")) << panel().error();
    const auto revealed =
        waitForShot ("main_content_ctrl_k", [&] (const juce::Image& shot) { return routingButtonReads (shot); });
    EXPECT_TRUE (revealed.isValid()) << "Ctrl+K shows the routing button reading 声音路由";

    client ("driver", "up");
    const auto up =
        waitForShot ("main_content_driver_up", [&] (const juce::Image& shot) { return statusRowShown (shot); });
    ASSERT_TRUE (up.isValid()) << "the status row shows version, USB and ASIO state";
    EXPECT_TRUE (reads (up, {"driverButton"}, utf8 ("驱动设置")));
    EXPECT_TRUE (routingButtonReads (up));
    // The driver's version 118 reads as three digits with points between them; the run
    // counter, set to 321, counts on while the driver runs.
    const auto readVersion = [&] (const juce::Image& shot)
    { return ScreenText::readNumber (shot, inShot (layout().bounds ({"driverVersion"}))); };
    const auto readCount = [&] (const juce::Image& shot)
    { return ScreenText::readNumber (shot, inShot (layout().bounds ({"runCount"}))); };
    const auto read = waitForShot ("main_content_driver_values",
                                   [&] (const juce::Image& shot)
                                   {
                                       const auto count = readCount (shot);
                                       const int driverCount = driver()["runCounter"];
                                       return readVersion (shot) == "1.1.8" && count.containsOnly ("0123456789") &&
                                              count.getIntValue() >= 321 && count.getIntValue() <= driverCount;
                                   });
    EXPECT_TRUE (read.isValid()) << "the status row reads version \"" << readVersion (up) << "\" and run count \""
                                 << readCount (up) << "\"";

    client ("driver", "down");
    const auto down = waitForShot ("main_content_driver_down",
                                   [&] (const juce::Image& shot) { return statusRowEmpty (shot, noCardLine (false)); });
    EXPECT_TRUE (down.isValid()) << "the status row is emptied when the driver goes";
    EXPECT_TRUE (panel().panelRunning());
}
