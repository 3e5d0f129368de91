// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/ButtonImages.h"

// Draws an ordinary button's background from four skin images; the text is the base's.
class ButtonLook : public juce::LookAndFeel_V3
{
public:
    // Relative paths in the order normal, pressed, mouse over, disabled.
    void setImages (const juce::String& normal, const juce::String& pressed, const juce::String& over,
                    const juce::String& disabled);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool mouseOver,
                               bool pressed) override;

private:
    ButtonImages images;
};
