// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// What a Marrow-library card may do, by its model text and software version (1.1.5 is
// 115): Marrow and Lunet cards gained the channel switch and the software rack with their
// firmware; only Marrow cards have power and phantom controls.
struct MarrowModelRules
{
    bool channelSwitch = false;
    bool softwareRack = false;
    bool powerAndPhantom = false;

    static MarrowModelRules of (const juce::String& model, int softwareVersion);
};
