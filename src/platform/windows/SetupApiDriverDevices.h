// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverDevices.h"

#include <windows.h>

#include <setupapi.h>

// The system's audio devices on Windows: the present devices of the kernel-streaming audio
// interface class, found through SetupAPI; the driver's control device opened with
// CreateFileW for overlapped DeviceIoControl requests.
class SetupApiDriverDevices : public DriverDevices
{
public:
    // Longest time one request may take before it counts as failed: short, as the message
    // thread may wait this long for a driver that hangs.
    static constexpr int requestTimeoutMs = 250;

    SetupApiDriverDevices() = default;
    ~SetupApiDriverDevices() override;

    bool listDevices (juce::StringArray& ids) override;
    std::optional<juce::String> readService (const juce::String& id) override;
    std::optional<juce::String> readInterfacePath (const juce::String& id) override;
    juce::juce_wchar pathSeparator() const override { return '\\'; }
    std::unique_ptr<DriverConnection> openControl (const juce::String& path, int& errorCode) override;

    SetupApiDriverDevices (const SetupApiDriverDevices&) = delete;
    SetupApiDriverDevices& operator= (const SetupApiDriverDevices&) = delete;

private:
    // The device of a listed id ("0", "1", ... in enumeration order).
    bool deviceOf (const juce::String& id, SP_DEVINFO_DATA& device) const;
    void release();

    HDEVINFO devices = INVALID_HANDLE_VALUE; // the set of the last search
};
