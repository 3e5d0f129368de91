// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the text buttons of the card pages and the naming dialog over the 114 x 46 set.
class CardButtonLook : public juce::LookAndFeel_V3
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool mouseOver,
                               bool pressed) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool mouseOver, bool pressed) override;
};
