// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The four skin images of one button kind: 1 disabled, 2 normal, 3 mouse over, 4 pressed.
struct ButtonImages
{
    juce::Image normal, over, pressed, disabled;

    // Disabled wins over pressed, pressed over mouse over.
    const juce::Image& forState (bool enabled, bool isPressed, bool mouseOver) const;
};
