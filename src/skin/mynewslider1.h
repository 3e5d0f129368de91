// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/PrefixSlider.h"

// Slider of the Korvo card page: "当前音量" and the value.
class mynewslider1 : public PrefixSlider
{
public:
    mynewslider1() : PrefixSlider (juce::String::fromUTF8 ("当前音量")) {}
};
