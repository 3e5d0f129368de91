// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/PrefixSlider.h"

// Slider of the driver page of other cards: "当前设置" and the value.
class myslider3 : public PrefixSlider
{
public:
    myslider3() : PrefixSlider (juce::String::fromUTF8 ("当前设置")) {}
};
