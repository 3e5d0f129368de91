// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Audio endpoints published in a private runtime folder for the life of a test, the way
// the card simulator publishes them ("active<TAB>name" lines); the previous runtime
// folder is put back afterwards.

#include <juce_core/juce_core.h>

#include <cstdlib>

class PublishedEndpoints
{
public:
    PublishedEndpoints() : previous (juce::SystemStats::getEnvironmentVariable ("SORELL_RUNTIME_DIR", {}))
    {
        folder.getFile().createDirectory();
        ::setenv ("SORELL_RUNTIME_DIR", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~PublishedEndpoints()
    {
        folder.getFile().deleteRecursively();
        if (previous.isEmpty())
            ::unsetenv ("SORELL_RUNTIME_DIR");
        else
            ::setenv ("SORELL_RUNTIME_DIR", previous.toRawUTF8(), 1);
    }

    PublishedEndpoints (const PublishedEndpoints&) = delete;
    PublishedEndpoints& operator= (const PublishedEndpoints&) = delete;

    bool publish (const juce::String& activeName)
    {
        return folder.getFile().getChildFile ("endpoints").replaceWithText ("active\t" + activeName + "\n");
    }

private:
    juce::TemporaryFile folder;
    const juce::String previous;
};
