// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SimState.h"

#include <juce_core/juce_core.h>

// The simulator's whole state as JSON: printed by `state`, written by `save`, read back by
// `serve --load`. Blocks are lower-case hex.
class StateJson
{
public:
    static juce::var toVar (const SimState& state);

    // Restores what the JSON holds onto state; false with a reason for a malformed file.
    static bool fromVar (const juce::var& json, SimState& state, juce::String& error);
};
