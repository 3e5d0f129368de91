// SPDX-License-Identifier: GPL-3.0-or-later
// Progress bars drawn by the shared look: filled as far as the value goes, full and still at
// the end, with their text readable over the fill.
#include "skin/SteadyProgressLook.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace
{
constexpr int width = 280;
constexpr int height = 24;
const juce::Colour background (0xFFADADAD);
const juce::Colour foreground (0xFF5BCBFB);

juce::Image draw (double value, const juce::String& text)
{
    double shown = value;
    juce::ProgressBar bar (shown);
    bar.setColour (juce::ProgressBar::backgroundColourId, background);
    bar.setColour (juce::ProgressBar::foregroundColourId, foreground);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    SteadyProgressLook::draw (g, bar, width, height, value, text);
    return image;
}

// The fill is blue; the background and the stripes' gaps of the framework's bar are grey.
bool filled (const juce::Image& image, int x)
{
    const auto c = image.getPixelAt (x, height / 2);
    return c.getBlue() - c.getRed() > 60;
}

int filledColumns (const juce::Image& image, int from, int to)
{
    int count = 0;
    for (int x = from; x < to; ++x)
        count += filled (image, x) ? 1 : 0;
    return count;
}

// Pixels in the middle of the bar, where the text stands, that stand out clearly from both
// the fill and the empty bar beside the text on the same row.
int textPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 2; y < height - 2; ++y)
    {
        const float fill = image.getPixelAt (20, y).getPerceivedBrightness();
        const float empty = image.getPixelAt (width - 10, y).getPerceivedBrightness();
        for (int x = 90; x < 190; ++x)
        {
            const float b = image.getPixelAt (x, y).getPerceivedBrightness();
            count += std::abs (b - fill) > 0.4f && std::abs (b - empty) > 0.4f ? 1 : 0;
        }
    }
    return count;
}
} // namespace

TEST (SteadyProgressLook, AnEndedBarIsDrawnFullWithItsTextReadable)
{
    // 1.0 is where the framework's own bar turns into moving stripes; a finished upload
    // reports values above its scale.
    for (const double value : {1.0, 1.5})
    {
        SCOPED_TRACE (value);
        const auto image = draw (value, utf8 ("替换完成！"));
        EXPECT_EQ (filledColumns (image, 3, 90), 87) << "no gap left of the text";
        EXPECT_EQ (filledColumns (image, 190, width - 3), width - 3 - 190) << "no gap right of the text";
        EXPECT_GT (textPixels (image), 40);
    }
}

TEST (SteadyProgressLook, ABarInProgressIsFilledAsFarAsItsValue)
{
    const auto half = draw (0.5, "12.5%");
    EXPECT_EQ (filledColumns (half, 3, 80), 77);
    EXPECT_EQ (filledColumns (half, 150, width), 0);
    EXPECT_GT (textPixels (half), 10);

    for (const double nothing : {0.0, -0.005})
        EXPECT_EQ (filledColumns (draw (nothing, {}), 0, width), 0) << nothing;
}

TEST (SteadyProgressLook, ABarGivenTheLookDrawsWithIt)
{
    double value = 1.0;
    juce::ProgressBar bar (value);
    SteadyProgressLook look;
    bar.setLookAndFeel (&look);
    bar.setSize (width, height);
    bar.setTextToDisplay ({});
    bar.setColour (juce::ProgressBar::backgroundColourId, background);
    bar.setColour (juce::ProgressBar::foregroundColourId, foreground);
    const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
    EXPECT_EQ (filledColumns (image, 3, width - 3), width - 6);
    bar.setLookAndFeel (nullptr);
}
