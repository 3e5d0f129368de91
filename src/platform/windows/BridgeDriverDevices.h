// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverDevices.h"

// The simulator's driver as a Windows panel under Wine reaches it: the devices it publishes
// in its runtime folder (read through Wine's drives), the control device through its
// loopback bridge.
class BridgeDriverDevices : public DriverDevices
{
public:
    // Longest time one request may take, and longest wait for a connection, as on Linux.
    static constexpr int requestTimeoutMs = 250;

    explicit BridgeDriverDevices (const juce::File& runtimeFolder);

    bool listDevices (juce::StringArray& ids) override;
    std::optional<juce::String> readService (const juce::String& id) override;
    std::optional<juce::String> readInterfacePath (const juce::String& id) override;
    std::unique_ptr<DriverConnection> openControl (const juce::String& path, int& errorCode) override;

private:
    juce::File devicesFolder() const { return runtime.getChildFile ("devices"); }

    const juce::File runtime;
};
