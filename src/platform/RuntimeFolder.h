// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The private folder where the driver publishes its devices and the card simulator its
// sockets: $SORELL_RUNTIME_DIR, else $XDG_RUNTIME_DIR/sorell, else /tmp/sorell-<uid>.
class RuntimeFolder
{
public:
    static juce::File get();

    // Creates the folder with mode 0700; false when it cannot be made private.
    static bool ensureExists();

    // The folder is one the panel may trust: a folder of the user's own that no one else
    // may write into (so no one else can put a device or a socket there). `why` tells what
    // is wrong otherwise.
    static bool isPrivate (const juce::File& folder, juce::String& why);
};
