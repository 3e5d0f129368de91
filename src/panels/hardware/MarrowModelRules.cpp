// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/MarrowModelRules.h"

// Turns a model text and version into permissions: a Marrow at 112 gets the channel switch but not
// the rack, which starts at 115.
MarrowModelRules MarrowModelRules::of (const juce::String& model, int softwareVersion)
{
    const bool marrow = model == "Marrow";
    const bool lunet = model == "Lunet";
    MarrowModelRules rules;
    rules.channelSwitch = (marrow && softwareVersion > 109) || (lunet && softwareVersion > 108);
    rules.softwareRack = (marrow && softwareVersion > 114) || (lunet && softwareVersion > 109);
    // A longer text containing "Marrow" passes here, though the exact comparisons above reject it.
    rules.powerAndPhantom = model.contains ("Marrow");
    return rules;
}
