// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/ButtonImages.h"

// Draws image buttons whose images carry their caption (preview, stop, replace); no text.
class ImageButtonLook : public juce::LookAndFeel_V3
{
public:
    // Relative paths in the order normal, mouse over, pressed, disabled.
    void setImages (const juce::String& normal, const juce::String& over, const juce::String& pressed,
                    const juce::String& disabled);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool mouseOver, bool pressed) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool enabled,
                      bool mouseOver, bool pressed) override;

private:
    ButtonImages images;
};
