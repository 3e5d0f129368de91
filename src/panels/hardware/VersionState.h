// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/DeviceInfoTexts.h"
#include "presets/PresetFileSet.h"

#include <juce_core/juce_core.h>

// What the VerinPro page knows of the card's generation from its device info: the two
// versions as three-digit numbers (1.1.5 is 115), the AI flag and whether the card is one
// of the phone-interface models. Every version rule of the page and its presets reads it.
struct VersionState
{
    juce::String model{"default"};
    int software = 100;
    int hardware = 100;
    bool ai = false;

    static VersionState from (const DeviceInfoTexts& texts);

    // "1.1.5" gives 115: the digits at offsets 0, 2 and 4; a place without a digit counts 0.
    static int versionNumber (const juce::String& text);

    // VerinProM and VerinAIM serve a phone: their page offers only the upgrade.
    bool isPhoneInterface() const;

    // Recall and store buttons of scene n (1 to 5).
    bool showsScene (int n) const;
    // The newer cards call their first scene the default one and number the others from 1.
    bool usesShiftedSceneLabels() const { return ai || hardware > 310; }

    bool showsPracticeSensitivity() const { return software >= 115; }
    bool showsEnhancedNoiseReduction() const { return software >= 114; }

    // The effect server's list for this generation.
    const char* onlineListPath() const;
    PresetFileSet presetFiles() const { return PresetFileSet::forCard (hardware, ai); }
};
