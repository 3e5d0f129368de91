// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/PrefixSlider.h"

// Slider of the Verin card page: the value alone.
class mynewsliderverin : public PrefixSlider
{
public:
    mynewsliderverin() : PrefixSlider (juce::String()) {}
};
