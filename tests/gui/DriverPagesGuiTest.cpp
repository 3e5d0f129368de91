// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with the simulator's driver: the rate bar and the driver page as a
// person sees them, a rate chosen in the rate box and the ASIO reset question answered.
// Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "platform/Utf8.h"

namespace
{
const juce::Rectangle<int> driverButton{148, 0, 82, 58};
const juce::Rectangle<int> rateBox{132, 30, 88, 26};     // in the bar
const juce::Rectangle<int> resetButton{794, 30, 88, 26}; // in the bar
const juce::Rectangle<int> speedSliderVerin{100, 30, 160, 24};
const juce::Rectangle<int> speedSliderOthers{124, 30, 160, 24};

// A place of the rate bar in the main content.
juce::Rectangle<int> inBar (juce::Rectangle<int> barArea)
{
    return barArea + PageGeometry::rateBar.getPosition();
}

// Pixels of a slider's fill in an area of the driver page.
int barPixels (const juce::Image& shot, juce::Rectangle<int> pageArea)
{
    return EndToEndGui::matchingPixels (shot, EndToEndGui::onPage (pageArea), EndToEndGui::sliderBlue);
}

// Pixels that differ between two pictures of the whole screen.
int changedPixels (const juce::Image& before, const juce::Image& after)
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

class DriverPagesGui : public EndToEndGui
{
protected:
    // Clicks the rate box and waits until its menu covers part of the screen: the menu and
    // the question box are windows of their own.
    bool openRateBox (const juce::String& name)
    {
        const auto closed = panel().screenshotScreen (name + "_closed");
        if (!click (inBar (rateBox)))
            return false;
        return waitFor ([&] { return changedPixels (closed, panel().screenshotScreen (name)) > 3000; });
    }

    // Clicks the reset button `offset` pixels right of its middle and waits for the question
    // box to read; empty when none came or it read otherwise.
    juce::String openResetQuestion (int offset = 0)
    {
        if (!panel().click (inBar (resetButton).getCentre().translated (offset, 0)))
            return {};
        return waitForNotice ({utf8 ("你需要复位ASIO吗?"),
                               juce::MessageBoxIconType::QuestionIcon,
                               {utf8 ("复位"), utf8 ("不复位"), utf8 ("取消")}});
    }

    // Once the rate box reads the driver's rate, shows the driver page and waits until its
    // speed slider is drawn.
    juce::Image showDriverPage (const juce::String& name, juce::Rectangle<int> speedArea)
    {
        const auto rate = juce::String (static_cast<int> (driver()["rate"])) + "Hz";
        const auto painted = waitForShot (name + "_start", [&] (const juce::Image& shot)
                                          { return reads (shot, {"ratePanel", "rateBox"}, rate); });
        if (!painted.isValid() || !click (driverButton))
            return {};
        return waitForShot (name, [&] (const juce::Image& shot) { return barPixels (shot, speedArea) > 300; });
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

    ASSERT_TRUE (startPanel());
    const auto page = showDriverPage ("driver_page_verin", speedSliderVerin);
    ASSERT_TRUE (page.isValid()) << "the Verin page shows its ducking sliders";

    // 48000 Hz is the second of six rates; two steps down in the opened box is 96000 Hz.
    ASSERT_TRUE (openRateBox ("rate_box_open")) << panel().error();
    ASSERT_TRUE (panel().key ("Down")) << panel().error();
    ASSERT_TRUE (panel().key ("Down")) << panel().error();
    ASSERT_TRUE (panel().key ("Return")) << panel().error();
    EXPECT_TRUE (waitForDriver ("rate", 96000)) << "the chosen rate reaches the driver";

    const int resets = static_cast<int> (driver()["asioResets"]);
    const auto question = openResetQuestion();
    ASSERT_TRUE (question.isNotEmpty()) << "the reset question opens";
    panel().screenshotScreen ("asio_reset_question");
    ASSERT_TRUE (panel().key ("Return")) << panel().error(); // the first button, "复位"
    EXPECT_TRUE (waitForDriver ("asioResets", resets + 1)) << "the answer resets the ASIO side";
    ASSERT_TRUE (panel().waitUntilGone (question)) << "the answered question closes";

    // "取消" (Escape), then one more rate: once that reaches the driver, the cancelled
    // question has long been handled. The second click on the reset button lands far enough
    // from the first that the two are never taken for a double click.
    ASSERT_TRUE (openResetQuestion (20).isNotEmpty()) << "the reset question opens again";
    ASSERT_TRUE (panel().key ("Escape")) << panel().error();
    ASSERT_TRUE (openRateBox ("rate_box_open_again")) << panel().error();
    ASSERT_TRUE (panel().key ("Up")) << panel().error();
    ASSERT_TRUE (panel().key ("Return")) << panel().error();
    EXPECT_TRUE (waitForDriver ("rate", 88200));
    EXPECT_EQ (static_cast<int> (driver()["asioResets"]), resets + 1) << "cancel resets nothing";
    panel().screenshot ("driver_page_verin_after");
    EXPECT_TRUE (panel().panelRunning());
}

TEST_F (DriverPagesGui, MarrowDriverPage)
{
    client ("plug", "marrow", "--model", "Marrow", "--software", "1.1.8", "--hardware", "1.0.0");
    client ("set", "driver", "ducking", "1");
    client ("set", "driver", "depth", "80");

    ASSERT_TRUE (startPanel());
    const auto page = showDriverPage ("driver_page_marrow", speedSliderOthers);
    ASSERT_TRUE (page.isValid()) << "the Marrow page shows its ducking sliders in one column";
    EXPECT_GT (barPixels (page, {124, 118, 160, 24}), barPixels (page, speedSliderOthers))
        << "depth 80 fills more of its bar than speed 40";
    EXPECT_TRUE (panel().panelRunning());
}
