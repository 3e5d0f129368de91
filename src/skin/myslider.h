// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/PrefixSlider.h"

// Slider of the Verin driver page: "当前设置" and the value.
class myslider : public PrefixSlider
{
public:
    myslider() : PrefixSlider (juce::String::fromUTF8 ("当前设置")) {}
};
