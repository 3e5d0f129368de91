// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws toggle buttons (page buttons, tabs, switches) from four skin images, with the
// button's text over them.
class ToggleLook : public juce::LookAndFeel_V3
{
public:
    // Relative paths in the order normal, toggled-on or pressed, mouse over, disabled.
    void setImages (const juce::String& normal, const juce::String& onOrPressed, const juce::String& over,
                    const juce::String& disabled);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool mouseOver, bool pressed) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool enabled,
                      bool mouseOver, bool pressed) override;

private:
    juce::String normalPath, onPath, overPath, disabledPath; // paths in the skin folder
};
