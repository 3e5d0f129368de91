// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// The number a person reads in an area of a screenshot, read with OCR: the panel's light text
// on its dark skin is cut out, made dark on light, enlarged three times and made black and
// white, then read as one line of digits and points by tesseract. Spaces are left out.
class ScreenText
{
public:
    static juce::String readNumber (const juce::Image& shot, juce::Rectangle<int> area);
};
