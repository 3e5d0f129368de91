// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RuntimeFolder.h"

#include "platform/RuntimeFolderPath.h"

juce::File RuntimeFolder::get()
{
    const auto path = RuntimeFolderPath::get();
    return path.empty() ? juce::File() : juce::File (juce::String::fromUTF8 (path.c_str()));
}

bool RuntimeFolder::ensureExists()
{
    return RuntimeFolderPath::ensureExists();
}

bool RuntimeFolder::isPrivate (const juce::File& folder, juce::String& why)
{
    // The simulator keeps its folder private on the Linux side (mode 0700, its user's own);
    // what the Windows side can check is that it is there. Its bridge admits only a peer
    // that read the secret from inside it.
    if (folder.isDirectory())
        return true;
    why = "is not a folder";
    return false;
}
