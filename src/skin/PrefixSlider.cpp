// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/PrefixSlider.h"

#include <cstdio>

// Puts the caption before the slider's current value, as formatValue writes it.
juce::String PrefixSlider::getTextFromValue (double)
{
    return prefix + formatValue (getValue());
}

juce::String PrefixSlider::formatValue (double value)
{
    char text[32];
    // From 1000000 up this turns to an exponent: 1e+06.
    std::snprintf (text, sizeof (text), "%g", value);
    return text;
}
