// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingFolder.h"

#include "platform/ProgramFolder.h"
#include "platform/windows/InstallRecord.h"

#include <windows.h>

namespace
{
juce::File& overridden()
{
    static juce::File folder;
    return folder;
}

// Tries what saving a preset does, creating a file there: an install under Program Files
// can be read but not written by a user, whatever its attributes say.
bool canWrite (const juce::File& folder)
{
    const auto probe = folder.getChildFile (".write-test-" + juce::String (static_cast<int> (::GetCurrentProcessId())));
    const HANDLE file = ::CreateFileW (probe.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle (file);
    return true;
}

juce::File userDataFolder()
{
    // %APPDATA%\Sorell, which holds the "setting" folder.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Sorell");
}
} // namespace

juce::File SettingFolder::get()
{
    if (overridden() != juce::File())
        return overridden();
    const auto program = ProgramFolder::get();
    // An installed panel never keeps presets in its program folder, even where it could write
    // there (an administrator's session, Wine): removing or upgrading the panel replaces that
    // folder whole, and the user's presets must outlive it.
    if (InstallRecord::isInstalledIn (program))
        return userDataFolder();
    const auto setting = program.getChildFile ("setting");
    if (canWrite (setting.isDirectory() ? setting : program))
        return program;
    return userDataFolder();
}

void SettingFolder::overrideForTests (const juce::File& folder)
{
    overridden() = folder;
}
