// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverConnection.h"
#include "windows/BridgeSocket.h"

// The simulator's driver control device through the loopback bridge: each request is one
// frame out and one reply frame back (see DriverFrame), as over its Unix socket.
class BridgeDriverConnection : public DriverConnection
{
public:
    // Takes ownership of a connected socket.
    BridgeDriverConnection (BridgeSocket::Handle socket, int timeoutMs);
    ~BridgeDriverConnection() override;

    bool transact (uint32_t code, const uint8_t* input, uint8_t* output, size_t size) override;
    bool timedOut() const override { return late; }

private:
    const BridgeSocket::Handle socket;
    const int timeoutMs;
    bool broken = false; // a stream out of step cannot be used again
    bool late = false;   // a request ran out of time: the driver hangs
};
