// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/PrefixSlider.h"

// Slider of the Tamsel card page: the value alone.
class mynewslidertamsel : public PrefixSlider
{
public:
    mynewslidertamsel() : PrefixSlider (juce::String()) {}
};
