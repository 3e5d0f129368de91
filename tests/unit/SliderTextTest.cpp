// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/PrefixSlider.h"

#include <gtest/gtest.h>

namespace
{
juce::String textAt (juce::Slider& slider, double value, double asked)
{
    // The range comes before the value, since a new slider's default range would clip 40. An
    // interval of 0 means no snapping, so 2.5 and 1/3 stay as given.
    slider.setRange (-100.0, 100.0, 0.0);
    slider.setValue (value, juce::dontSendNotification);
    return slider.getTextFromValue (asked);
}
} // namespace

TEST (SliderText, CaptionAndValue)
{
    // Trailing zeros are dropped, so 40.0 reads "40", and 1/3 stops at six decimals.
    const struct
    {
        const char* caption;
        double value;
        const char* text;
    } cases[] = {
        {"当前音量", 40.0, "当前音量40"},   {"当前设置", 2.5, "当前设置2.5"}, {"当前设置", -6.0, "当前设置-6"},
        {"当前设置", 12.5, "当前设置12.5"}, {"当前音量", 0.0, "当前音量0"},   {"", -12.25, "-12.25"},
        {"", 1.0 / 3.0, "0.333333"},
    };
    for (const auto& t : cases)
    {
        PrefixSlider slider (juce::String::fromUTF8 (t.caption));
        EXPECT_EQ (textAt (slider, t.value, t.value), juce::String::fromUTF8 (t.text)) << t.text;
    }
}

// The text follows the slider's current value, whatever number getTextFromValue is given.
TEST (SliderText, AskedValueIsIgnored)
{
    PrefixSlider volume (juce::String::fromUTF8 ("当前音量"));
    EXPECT_EQ (textAt (volume, 40.0, 99.0), juce::String::fromUTF8 ("当前音量40"));
    PrefixSlider setting (juce::String::fromUTF8 ("当前设置"));
    EXPECT_EQ (textAt (setting, 2.5, -7.0), juce::String::fromUTF8 ("当前设置2.5"));
}
