// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingFolder.h"

#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
juce::File& overridden()
{
    static juce::File folder;
    return folder;
}

// Asks the kernel whether the running user may create files in the folder: a read-only
// mount stops root too, where juce::File::hasWriteAccess answers yes to root for any folder.
bool canWrite (const juce::File& folder)
{
    return ::access (folder.getFullPathName().toRawUTF8(), W_OK) == 0;
}

juce::File userDataFolder()
{
    const char* dataHome = std::getenv ("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is ignored, as desktops do.
    if (dataHome != nullptr && juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("sorell");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/sorell");
}
} // namespace

juce::File SettingFolder::get()
{
    if (overridden() != juce::File())
        return overridden();
    const auto program = ProgramFolder::get();
    const auto setting = program.getChildFile ("setting");
    if (canWrite (setting.isDirectory() ? setting : program))
        return program;
    return userDataFolder();
}

void SettingFolder::overrideForTests (const juce::File& folder)
{
    overridden() = folder;
}
