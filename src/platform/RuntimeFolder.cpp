// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RuntimeFolder.h"

#include "platform/RuntimeFolderPath.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

juce::File RuntimeFolder::get()
{
    return juce::File (juce::String::fromUTF8 (RuntimeFolderPath::get().c_str()));
}

bool RuntimeFolder::ensureExists()
{
    return RuntimeFolderPath::ensureExists();
}

bool RuntimeFolder::isPrivate (const juce::File& folder, juce::String& why)
{
    struct stat info
    {
    };
    const auto path = folder.getFullPathName().toStdString();
    if (::stat (path.c_str(), &info) != 0 || !S_ISDIR (info.st_mode))
        why = "is not a folder";
    else if (info.st_uid != ::getuid())
        why = "belongs to user " + juce::String (static_cast<int> (info.st_uid));
    else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    {
        char mode[8];
        std::snprintf (mode, sizeof mode, "%03o", static_cast<unsigned> (info.st_mode & 0777));
        why = "may be written by others (mode " + juce::String (mode) + ")";
    }
    else
        return true;
    return false;
}
