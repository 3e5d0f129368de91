// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/mynewslider.h"
#include "skin/mynewslider1.h"
#include "skin/mynewslidertamsel.h"
#include "skin/mynewsliderverin.h"
#include "skin/myslider.h"
#include "skin/myslider1.h"
#include "skin/myslider2.h"
#include "skin/myslider3.h"

#include <gtest/gtest.h>

namespace
{
juce::String textAt (juce::Slider& slider, double value, double asked)
{
    slider.setRange (-100.0, 100.0, 0.0);
    slider.setValue (value, juce::dontSendNotification);
    return slider.getTextFromValue (asked);
}
} // namespace

TEST (SliderText, PrefixAndValueOfEveryClass)
{
    myslider a;
    myslider1 b;
    myslider2 c;
    myslider3 d;
    mynewslider e;
    mynewslider1 f;
    mynewslidertamsel g;
    mynewsliderverin h;

    const struct
    {
        juce::Slider* slider;
        double value;
        const char* text;
    } cases[] = {
        {&f, 40.0, "当前音量40"}, {&a, 2.5, "当前设置2.5"}, {&b, -6.0, "当前设置-6"}, {&c, 12.5, "当前设置12.5"},
        {&d, 3.0, "当前设置3"},   {&e, 0.0, "当前音量0"},   {&g, -12.25, "-12.25"},   {&h, 1.0 / 3.0, "0.333333"},
    };
    for (const auto& t : cases)
        EXPECT_EQ (textAt (*t.slider, t.value, t.value), juce::String::fromUTF8 (t.text)) << t.text;
}

TEST (SliderText, AskedValueIsIgnored)
{
    mynewslider1 slider;
    EXPECT_EQ (textAt (slider, 40.0, 99.0), juce::String::fromUTF8 ("当前音量40"));
    myslider other;
    EXPECT_EQ (textAt (other, 2.5, -7.0), juce::String::fromUTF8 ("当前设置2.5"));
}
