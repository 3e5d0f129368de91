// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The folder that holds the preset folder "setting": the program folder, or, where the
// program folder cannot be written (an installed package), $XDG_DATA_HOME/sorell (else
// ~/.local/share/sorell) on Linux and %APPDATA%\Sorell on Windows. A panel that the Windows
// setup program installed always uses %APPDATA%\Sorell.
class SettingFolder
{
public:
    static juce::File get();

    // Tests keep their preset files in a folder of their own.
    static void overrideForTests (const juce::File& folder);
};
