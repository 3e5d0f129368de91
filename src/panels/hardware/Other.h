// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The blank page shown for a card of a model the panel has no page for.
class Other : public juce::Component
{
public:
    Other();
};
