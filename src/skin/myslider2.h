// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/PrefixSlider.h"

// Slider of the Korvo driver page: "当前设置" and the value.
class myslider2 : public PrefixSlider
{
public:
    myslider2() : PrefixSlider (juce::String::fromUTF8 ("当前设置")) {}
};
