// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/PrefixSlider.h"

// Slider of the Marrow driver page: "当前设置" and the value.
class myslider1 : public PrefixSlider
{
public:
    myslider1() : PrefixSlider (juce::String::fromUTF8 ("当前设置")) {}
};
