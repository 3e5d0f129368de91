// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverDevices.h"

// The driver devices published in the runtime folder: each subfolder of "devices", in name
// order, is one audio device with a "service" file and an "interface" file; the control
// device is a Unix stream socket.
class SocketDriverDevices : public DriverDevices
{
public:
    // Longest time one request may take before it counts as failed; a driver that stops
    // answering must not hang the panel.
    static constexpr int requestTimeoutMs = 2000;

    // The devices of the runtime folder, looked up at every search.
    SocketDriverDevices() = default;
    explicit SocketDriverDevices (const juce::File& devicesFolder);

    bool listDevices (juce::StringArray& ids) override;
    std::optional<juce::String> readService (const juce::String& id) override;
    std::optional<juce::String> readInterfacePath (const juce::String& id) override;
    std::unique_ptr<DriverConnection> openControl (const juce::String& path, int& errorCode) override;

private:
    juce::File devicesFolder() const;

    const juce::File fixedFolder;
};
