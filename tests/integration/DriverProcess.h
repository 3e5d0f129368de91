// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/SocketPeer.h"

// The process behind the simulator's driver socket in a runtime folder, or -1. Lets a test
// kill the driver the hard way.
inline pid_t driverProcessId (const juce::File& runtimeFolder)
{
    return socketPeerProcess (runtimeFolder.getChildFile ("devices/0001/xmosctl"));
}
