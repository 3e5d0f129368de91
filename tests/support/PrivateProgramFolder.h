// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// A program folder of one test's own: the built panel linked into a fresh folder, every
// other entry of the built program folder a symbolic link to it. The panel started from
// here finds its skin, libraries and effects as usual, but keeps its "setting" folder (the
// preset files) here, so a test that saves presets leaves the built folder as it was.
// Removed when it goes.
class PrivateProgramFolder
{
public:
    PrivateProgramFolder();
    ~PrivateProgramFolder();

    PrivateProgramFolder (const PrivateProgramFolder&) = delete;
    PrivateProgramFolder& operator= (const PrivateProgramFolder&) = delete;

    bool isReady() const { return ready; }
    const juce::File& folder() const { return root; }
    // Where the panel run from here keeps its preset files.
    juce::File settingFolder() const { return root.getChildFile ("setting"); }

private:
    juce::File root;
    bool ready = false;
};
