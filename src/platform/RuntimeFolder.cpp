// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RuntimeFolder.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

juce::File RuntimeFolder::get()
{
    const auto explicitDir = juce::SystemStats::getEnvironmentVariable ("SORELL_RUNTIME_DIR", {});
    if (explicitDir.isNotEmpty())
        return juce::File (explicitDir);

    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    if (xdg.isNotEmpty())
        return juce::File (xdg).getChildFile ("sorell");

    return juce::File ("/tmp/sorell-" + juce::String (static_cast<int> (::getuid())));
}

bool RuntimeFolder::ensureExists()
{
    const auto folder = get();
    if (!folder.isDirectory() && !folder.createDirectory())
        return false;

    struct stat info
    {
    };
    const auto path = folder.getFullPathName().toStdString();
    if (::stat (path.c_str(), &info) != 0 || info.st_uid != ::getuid())
        return false;
    return ::chmod (path.c_str(), 0700) == 0;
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
