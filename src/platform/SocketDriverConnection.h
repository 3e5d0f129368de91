// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverConnection.h"

#include <juce_core/juce_core.h>

// The driver's control device as a connected Unix stream socket: each request is one frame
// out and one reply frame back (see DriverFrame).
class SocketDriverConnection : public DriverConnection
{
public:
    // Takes ownership of a connected socket.
    SocketDriverConnection (int socketFd, int timeoutMs);
    ~SocketDriverConnection() override;

    bool transact (uint32_t code, const uint8_t* input, uint8_t* output, size_t size) override;
    bool timedOut() const override { return late; }

private:
    bool sendAll (const uint8_t* data, size_t count);

    const int fd;
    const int timeoutMs;
    bool broken = false; // a stream out of step cannot be used again
    bool late = false;   // a request ran out of time: the driver hangs
};
