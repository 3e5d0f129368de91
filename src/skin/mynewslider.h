// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/PrefixSlider.h"

// Slider of the Marrow card page: "当前音量" and the value.
class mynewslider : public PrefixSlider
{
public:
    mynewslider() : PrefixSlider (juce::String::fromUTF8 ("当前音量")) {}
};
