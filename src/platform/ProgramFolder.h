// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The folder of the running program, where every file the panel reads lies: the skin,
// the device libraries, the preset and effect folders.
class ProgramFolder
{
public:
    static juce::File get();

    // Resolves a path written with backslashes ("ui\\panel\\bk.jpg") below the folder.
    static juce::File child (const juce::String& relativePath);

    // Tests run from their own binaries and point the panel at the built program folder.
    static void overrideForTests (const juce::File& folder);
};
