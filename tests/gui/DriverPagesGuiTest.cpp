// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with the simulator's driver: the rate bar and the driver page as a
// person sees them, a rate chosen in the rate box and the ASIO reset question answered.
// Screenshots stay in build/test-artifacts.
#include "gui/PanelUnderXvfb.h"
#include "support/SimulatorFixture.h"
#include "support/XvfbDisplay.h"

namespace
{
const juce::Point<int> pageOrigin{47, 137};
const juce::Point<int> barOrigin{0, 58};
const juce::Rectangle<int> driverButton{148, 0, 82, 58};
const juce::Rectangle<int> rateBox{132, 30, 88, 26};     // in the bar
const juce::Rectangle<int> resetButton{794, 30, 88, 26}; // in the bar
const juce::Rectangle<int> speedSliderVerin{100, 30, 160, 24};
const juce::Rectangle<int> speedSliderOthers{124, 30, 160, 24};

// Pixels of a slider's fill (its thumb colour) in an area of the driver page.
int barPixels (const juce::Image& shot, juce::Rectangle<int> pageArea)
{
    const auto area = pageArea + pageOrigin + PanelUnderXvfb::contentOrigin();
    int count = 0;
    const juce::Image::BitmapData pixels (shot, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            if (c.getBlue() > 160 && c.getRed() < 120 && c.getGreen() > 100 && c.getGreen() < 170)
                ++count;
        }
    return count;
}

// Pixels of light text in an area of the rate bar.
int lightPixels (const juce::Image& shot, juce::Rectangle<int> barArea)
{
    const auto area = barArea + barOrigin + PanelUnderXvfb::contentOrigin();
    int count = 0;
    const juce::Image::BitmapData pixels (shot, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pixels.getPixelColour (x, y).getBrightness() > 0.75f)
                ++count;
    return count;
}

class DriverPagesGui : public SimulatorFixture
{
protected:
    juce::Image waitForShot (PanelUnderXvfb& panel, const juce::String& name,
                             const std::function<bool (const juce::Image&)>& condition)
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            auto shot = panel.screenshot (name);
            if (shot.isValid() && condition (shot))
                return shot;
            juce::Thread::sleep (200);
        }
        return {};
    }

    bool waitForDriver (const char* field, int value)
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            if (static_cast<int> (state()["driver"][field]) == value)
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    }

    // The whole screen: the box's menu and the question box are windows of their own.
    static juce::Image screenShot (const juce::String& name)
    {
        const juce::File file (juce::File (SORELL_TEST_ARTIFACTS_DIR).getChildFile (name + ".png"));
        file.deleteFile();
        XvfbDisplay::run ({"import", "-window", "root", file.getFullPathName()});
        return juce::ImageFileFormat::loadFrom (file);
    }

    static int changedPixels (const juce::Image& before, const juce::Image& after)
    {
        if (!before.isValid() || !after.isValid() || before.getBounds() != after.getBounds())
            return 0;
        const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (after, juce::Image::BitmapData::readOnly);
        int count = 0;
        for (int y = 0; y < before.getHeight(); ++y)
            for (int x = 0; x < before.getWidth(); ++x)
                if (a.getPixelColour (x, y) != b.getPixelColour (x, y))
                    ++count;
        return count;
    }

    // Clicks the rate box and waits until its menu covers part of the screen.
    static bool openRateBox (PanelUnderXvfb& panel, const juce::String& name)
    {
        const auto closed = screenShot (name + "_closed");
        if (!clickInBar (panel, rateBox))
            return false;
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            if (changedPixels (closed, screenShot (name)) > 3000)
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    }

    // Clicks the reset button and waits for the question box.
    static bool openResetQuestion (PanelUnderXvfb& panel)
    {
        if (!clickInBar (panel, resetButton))
            return false;
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            if (XvfbDisplay::run ({"xdotool", "search", "--name", juce::String::fromUTF8 ("提示")}).isNotEmpty())
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    }

    static bool clickInBar (PanelUnderXvfb& panel, juce::Rectangle<int> barArea)
    {
        return panel.click (barArea.getCentre() + barOrigin);
    }

    // Shows the driver page and waits until its speed slider is drawn.
    juce::Image showDriverPage (PanelUnderXvfb& panel, const juce::String& name, juce::Rectangle<int> speedArea)
    {
        const auto painted = waitForShot (panel, name + "_start",
                                          [] (const juce::Image& shot) { return lightPixels (shot, rateBox) > 20; });
        if (!painted.isValid() || !panel.click (driverButton.getCentre()))
            return {};
        return waitForShot (panel, name, [&] (const juce::Image& shot) { return barPixels (shot, speedArea) > 300; });
    }
};
} // namespace

TEST_F (DriverPagesGui, VerinFamilyDriverPageRateChosenAndAsioReset)
{
    client ("set", "driver", "pid", "4776"); // a Verin card's driver, no card page in the way
    client ("set", "driver", "rate", "48000");
    client ("set", "driver", "ducking", "1");
    client ("set", "driver", "speed", "60");
    client ("set", "driver", "cell", "12", "20", "1");
    client ("set", "driver", "cell", "13", "21", "1");

    PanelUnderXvfb panel (runtimeFolder());
    ASSERT_TRUE (panel.started()) << panel.error();
    const auto page = showDriverPage (panel, "driver_page_verin", speedSliderVerin);
    ASSERT_TRUE (page.isValid()) << "the Verin page shows its ducking sliders";

    // 48000 Hz is the second of six rates; two steps down in the opened box is 96000 Hz.
    ASSERT_TRUE (openRateBox (panel, "rate_box_open")) << panel.error();
    ASSERT_TRUE (panel.key ("Down")) << panel.error();
    ASSERT_TRUE (panel.key ("Down")) << panel.error();
    ASSERT_TRUE (panel.key ("Return")) << panel.error();
    EXPECT_TRUE (waitForDriver ("rate", 96000)) << "the chosen rate reaches the driver";

    const int resets = static_cast<int> (state()["driver"]["asioResets"]);
    juce::Thread::sleep (600); // a click at once would count as a double click
    ASSERT_TRUE (openResetQuestion (panel)) << "the reset question opens";
    screenShot ("asio_reset_question");
    ASSERT_TRUE (panel.key ("Return")) << panel.error(); // the first button, "复位"
    EXPECT_TRUE (waitForDriver ("asioResets", resets + 1)) << "the answer resets the ASIO side";

    // "取消" (Escape), then one more rate: once that reaches the driver, the cancelled
    // question has long been handled.
    juce::Thread::sleep (600);
    ASSERT_TRUE (openResetQuestion (panel)) << "the reset question opens again";
    ASSERT_TRUE (panel.key ("Escape")) << panel.error();
    ASSERT_TRUE (openRateBox (panel, "rate_box_open_again")) << panel.error();
    ASSERT_TRUE (panel.key ("Up")) << panel.error();
    ASSERT_TRUE (panel.key ("Return")) << panel.error();
    EXPECT_TRUE (waitForDriver ("rate", 88200));
    EXPECT_EQ (static_cast<int> (state()["driver"]["asioResets"]), resets + 1) << "cancel resets nothing";
    panel.screenshot ("driver_page_verin_after");
    EXPECT_TRUE (panel.panelRunning());
}

TEST_F (DriverPagesGui, MarrowDriverPage)
{
    client ("plug", "marrow", "--model", "Marrow", "--software", "1.1.8", "--hardware", "1.0.0");
    client ("set", "driver", "ducking", "1");
    client ("set", "driver", "depth", "80");

    PanelUnderXvfb panel (runtimeFolder());
    ASSERT_TRUE (panel.started()) << panel.error();
    const auto page = showDriverPage (panel, "driver_page_marrow", speedSliderOthers);
    ASSERT_TRUE (page.isValid()) << "the Marrow page shows its ducking sliders in one column";
    EXPECT_GT (barPixels (page, {124, 118, 160, 24}), barPixels (page, speedSliderOthers))
        << "depth 80 fills more of its bar than speed 40";
    EXPECT_TRUE (panel.panelRunning());
}
