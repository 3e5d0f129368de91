// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RuntimeFolder.h"

#include "platform/RuntimeFolderPath.h"

// Wraps the framework-free path functions for JUCE callers, decoding the path as UTF-8.
juce::File RuntimeFolder::get()
{
    return juce::File (juce::String::fromUTF8 (RuntimeFolderPath::get().c_str()));
}

bool RuntimeFolder::ensureExists()
{
    return RuntimeFolderPath::ensureExists();
}
