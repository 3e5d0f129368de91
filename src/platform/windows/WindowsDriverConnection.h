// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverConnection.h"

#include <windows.h>

// The driver's open control device on Windows. Each request is one overlapped
// DeviceIoControl, given up (and cancelled) when no answer came within the time-out.
class WindowsDriverConnection : public DriverConnection
{
public:
    // Takes ownership of a device opened for overlapped I/O.
    WindowsDriverConnection (HANDLE device, int timeoutMs);
    ~WindowsDriverConnection() override;

    bool transact (uint32_t code, const uint8_t* input, uint8_t* output, size_t size) override;
    bool timedOut() const override { return late; }

    WindowsDriverConnection (const WindowsDriverConnection&) = delete;
    WindowsDriverConnection& operator= (const WindowsDriverConnection&) = delete;

private:
    const HANDLE device;
    const HANDLE done; // signalled when a request completes
    const int timeoutMs;
    bool late = false; // a request ran out of time: the driver hangs
};
