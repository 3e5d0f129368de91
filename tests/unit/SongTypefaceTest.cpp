// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's Song face, read glyph by glyph from the font file, draws every text exactly
// as the framework's own typeface of the same font does.
#include "platform/SongTypeface.h"
#include "skin/Skin.h"

#include <gtest/gtest.h>

namespace
{
// Both faces are drawn through this one routine, so size, colour and placement are the same and a
// differing pixel comes from the typeface.
juce::Image drawn (const juce::Font& font, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 420, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, image.getBounds().toFloat(), juce::Justification::centredLeft);
    return image;
}

// The loops take their bounds from the first image alone, so both images need the same size.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}

// Compares with a cleared image of the same size, so a pixel counts as soon as it is not fully
// transparent.
int inkedPixels (const juce::Image& image)
{
    return differingPixels (image, juce::Image (juce::Image::ARGB, image.getWidth(), image.getHeight(), true));
}
} // namespace

TEST (SongTypeface, DrawsTextPixelForPixelAsTheFrameworksTypefaceOfTheSameFont)
{
    const auto streamed = SongTypeface::open (Skin::songTypefaceName);
    ASSERT_NE (streamed, nullptr) << "the Song face is installed with the panel's packages";
    const juce::Font byName (Skin::songTypefaceName, 15.5f, juce::Font::plain);
    // A framework may hand back a substitute for a font it can't find; the comparison below would
    // then be against the wrong face.
    ASSERT_EQ (byName.getTypefacePtr()->getName(), Skin::songTypefaceName);

    for (const auto* text : {"升级完成！ 升级出错，请拔插声卡再升级！", "  打开  关闭 当前音量 断开所有连接",
                             "Driver 1.1.8 (321) ABCxyz,.;:!?", "（默认场景）€ ¥ ½ —"})
    {
        const auto expected = drawn (byName, juce::String::fromUTF8 (text));
        const auto actual = drawn (juce::Font (streamed).withHeight (15.5f), juce::String::fromUTF8 (text));
        // Two blank images would also be equal, so the expected one must first hold more than 100
        // drawn pixels.
        EXPECT_GT (inkedPixels (expected), 100) << text;
        EXPECT_EQ (differingPixels (actual, expected), 0) << text;
    }
}

TEST (SongTypeface, IsEmptyForAFamilyTheFontFileDoesNotHold)
{
    EXPECT_EQ (SongTypeface::open ("Another Family"), nullptr);
}
