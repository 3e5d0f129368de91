// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with the simulator's driver: page buttons, Ctrl+K and the
// status row as a person sees them. Screenshots stay in build/test-artifacts.
#include "gui/PanelUnderXvfb.h"
#include "skin/dialog_lookfeel.h"
#include "support/SimulatorFixture.h"

namespace
{
// Pixels of white text inside an area of the main content.
int whitePixels (const juce::Image& shot, juce::Point<int> origin, juce::Rectangle<int> area)
{
    int count = 0;
    const juce::Image::BitmapData pixels (shot, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto colour = pixels.getPixelColour (origin.x + x, origin.y + y);
            if (colour.getRed() > 200 && colour.getGreen() > 200 && colour.getBlue() > 200)
                ++count;
        }
    return count;
}

// The four value labels of the status row: driver version, USB state, ASIO state, run count.
const juce::Rectangle<int> valueAreas[] = {
    {100, 584, 60, 20}, {260, 584, 60, 20}, {420, 584, 60, 20}, {580, 584, 60, 20}};
const juce::Rectangle<int> routingButtonArea{262, 0, 82, 58};

// Where the panel's window has its close button: a window built like the panel's, with the
// same look, lays its title bar out the same way.
juce::Rectangle<int> closeButtonArea()
{
    dialog_lookfeel look;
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

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

class MainContentGui : public SimulatorFixture
{
protected:
    // Screenshots until the condition holds on one (at most about ten seconds).
    juce::Image waitForShot (PanelUnderXvfb& panel, const juce::String& name,
                             const std::function<bool (const juce::Image&, juce::Point<int>)>& condition)
    {
        juce::Image shot;
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            shot = panel.screenshot (name);
            if (shot.isValid() && condition (shot, PanelUnderXvfb::contentOrigin()))
                return shot;
            juce::Thread::sleep (200);
        }
        return {};
    }

    // The message line is drawn once the window has painted.
    static bool painted (const juce::Image& shot, juce::Point<int> origin)
    {
        return whitePixels (shot, origin, {20, 550, 800, 24}) > 20;
    }

    static bool statusRowShown (const juce::Image& shot, juce::Point<int> origin)
    {
        for (const auto& area : valueAreas)
            if (whitePixels (shot, origin, area) < 10)
                return false;
        return true;
    }

    static bool statusRowEmpty (const juce::Image& shot, juce::Point<int> origin)
    {
        for (const auto& area : valueAreas)
            if (whitePixels (shot, origin, area) > 0)
                return false;
        return true;
    }
};
} // namespace

TEST_F (MainContentGui, StatusRowShowsTheDriverAndCtrlKTheRoutingButton)
{
    client ("driver", "down");
    client ("set", "driver", "version", "118");
    client ("set", "driver", "counter", "321");

    PanelUnderXvfb panel (runtimeFolder());
    ASSERT_TRUE (panel.started()) << panel.error();

    // Without the driver the routing button is hidden until Ctrl+K.
    const auto before = waitForShot (panel, "main_content_no_driver", painted);
    ASSERT_TRUE (before.isValid());
    const auto origin = PanelUnderXvfb::contentOrigin();
    EXPECT_TRUE (statusRowEmpty (before, origin));
    const int routingBefore = whitePixels (before, origin, routingButtonArea);

    // Keys reach the main content through the focused page button, as after any click.
    ASSERT_TRUE (panel.click ({75, 30})) << panel.error();
    const auto closeButton = closeButtonArea();
    const auto beforeKey = panel.screenshot ("main_content_before_ctrl_shift_k");
    ASSERT_TRUE (panel.key ("ctrl+shift+k")) << panel.error();
    // A later event that shows: the mouse over the close button changes its picture. The
    // panel takes the key before it, and paints whatever the key changed with it or before.
    ASSERT_TRUE (panel.hover (closeButton.getCentre())) << panel.error();
    const auto shifted = waitForShot (panel, "main_content_ctrl_shift_k",
                                      [&] (const juce::Image& shot, juce::Point<int>)
                                      { return differingPixels (shot, beforeKey, closeButton) > 0; });
    ASSERT_TRUE (shifted.isValid()) << "the close button never showed the mouse over it";
    EXPECT_EQ (whitePixels (shifted, origin, routingButtonArea), routingBefore) << "Ctrl+Shift+K reveals nothing";

    ASSERT_TRUE (panel.key ("ctrl+k")) << panel.error();
    const auto revealed = waitForShot (panel, "main_content_ctrl_k",
                                       [&] (const juce::Image& shot, juce::Point<int> o)
                                       { return whitePixels (shot, o, routingButtonArea) > routingBefore; });
    EXPECT_TRUE (revealed.isValid()) << "Ctrl+K shows the routing button with its white caption";

    client ("driver", "up");
    const auto up = waitForShot (panel, "main_content_driver_up", statusRowShown);
    EXPECT_TRUE (up.isValid()) << "the status row shows version, USB and ASIO state and run count";

    client ("driver", "down");
    const auto down = waitForShot (panel, "main_content_driver_down", statusRowEmpty);
    EXPECT_TRUE (down.isValid()) << "the status row is emptied when the driver goes";
    EXPECT_TRUE (panel.panelRunning());
}
