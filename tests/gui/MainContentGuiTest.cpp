// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with the simulator's driver: page buttons, Ctrl+K and the
// status row as a person sees them. Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "gui/ScreenText.h"
#include "skin/PanelLook.h"

namespace
{
// Pixels of white text inside an area of the main content.
int whitePixels (const juce::Image& shot, juce::Rectangle<int> area)
{
    return EndToEndGui::matchingPixels (
        shot, area, [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; });
}

// The four value labels of the status row: driver version, USB state, ASIO state, run count.
const juce::Rectangle<int> valueAreas[] = {
    {100, 584, 60, 20}, {260, 584, 60, 20}, {420, 584, 60, 20}, {580, 584, 60, 20}};
const juce::Rectangle<int> routingButtonArea{262, 0, 82, 58};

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

// The message line is drawn once the window has painted.
bool painted (const juce::Image& shot)
{
    return whitePixels (shot, {20, 550, 800, 24}) > 20;
}

bool statusRowShown (const juce::Image& shot)
{
    for (const auto& area : valueAreas)
        if (whitePixels (shot, area) < 10)
            return false;
    return true;
}

bool statusRowEmpty (const juce::Image& shot)
{
    for (const auto& area : valueAreas)
        if (whitePixels (shot, area) > 0)
            return false;
    return true;
}

using MainContentGui = EndToEndGui;
} // namespace

TEST_F (MainContentGui, StatusRowShowsTheDriverAndCtrlKTheRoutingButton)
{
    client ("driver", "down");
    client ("set", "driver", "version", "118");
    client ("set", "driver", "counter", "321");

    ASSERT_TRUE (startPanel());

    // Without the driver the routing button is hidden until Ctrl+K.
    const auto before = waitForShot ("main_content_no_driver", painted);
    ASSERT_TRUE (before.isValid());
    EXPECT_TRUE (statusRowEmpty (before));
    const int routingBefore = whitePixels (before, routingButtonArea);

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
    EXPECT_EQ (whitePixels (shifted, routingButtonArea), routingBefore) << "Ctrl+Shift+K reveals nothing";

    ASSERT_TRUE (panel().key ("ctrl+k")) << panel().error();
    const auto revealed = waitForShot ("main_content_ctrl_k", [&] (const juce::Image& shot)
                                       { return whitePixels (shot, routingButtonArea) > routingBefore; });
    EXPECT_TRUE (revealed.isValid()) << "Ctrl+K shows the routing button with its white caption";

    client ("driver", "up");
    const auto up = waitForShot ("main_content_driver_up", statusRowShown);
    ASSERT_TRUE (up.isValid()) << "the status row shows version, USB and ASIO state and run count";
    // The driver's version 118 reads as three digits with points between them; the run
    // counter, set to 321, counts on while the driver runs.
    const auto readVersion = [] (const juce::Image& shot)
    { return ScreenText::readNumber (shot, inShot (valueAreas[0])); };
    const auto readCount = [] (const juce::Image& shot)
    { return ScreenText::readNumber (shot, inShot (valueAreas[3])); };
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
    const auto down = waitForShot ("main_content_driver_down", statusRowEmpty);
    EXPECT_TRUE (down.isValid()) << "the status row is emptied when the driver goes";
    EXPECT_TRUE (panel().panelRunning());
}
