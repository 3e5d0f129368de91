// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// The text a person reads in an area of a screenshot, read with OCR: the panel's light text
// on its dark skin is cut out, made dark on light, enlarged three times and made black and
// white, then read as one line by tesseract. Spaces are left out of what is returned.
class ScreenText
{
public:
    enum class Script
    {
        digits,  // numbers and the points between them
        chinese, // the panel's Chinese texts, with any Latin letters and digits in them
    };

    static juce::String read (const juce::Image& shot, juce::Rectangle<int> area, Script script);
};
