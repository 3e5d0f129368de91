// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <windows.h>

// The entry the setup program leaves in the system's list of installed programs, read for
// where it installed the panel: a panel started from that folder is an installed one.
class InstallRecord
{
public:
    // The setup program's Uninstall key below HKEY_LOCAL_MACHINE, in the 64-bit view.
    static constexpr const wchar_t* uninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sorell";

    // True when the setup program installed the panel into this folder.
    static bool isInstalledIn (const juce::File& folder);

    // True when the InstallLocation of the key names this folder, however the two are
    // written (letter case, a trailing backslash, short names).
    static bool locationNames (HKEY root, const wchar_t* keyPath, const juce::File& folder);
};
