// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverDevices.h"

// The driver devices published in the runtime folder: each subfolder of "devices", in name
// order, is one audio device with a "service" file and an "interface" file; the control
// device is a Unix stream socket. Only a runtime folder of the user's own that no one else
// may write into is searched, and only a driver of the same user is talked to. Its files are
// read only when they are regular files; a device whose "service" is anything else is skipped.
class SocketDriverDevices : public DriverDevices
{
public:
    // Longest time one request may take before it counts as failed, and longest wait for a
    // connection: short, as the message thread may wait this long for a driver that hangs.
    static constexpr int requestTimeoutMs = 250;

    // The devices of the runtime folder, looked up at every search.
    SocketDriverDevices() = default;
    explicit SocketDriverDevices (const juce::File& runtimeFolder);

    bool listDevices (juce::StringArray& ids) override;
    std::optional<juce::String> readService (const juce::String& id) override;
    std::optional<juce::String> readInterfacePath (const juce::String& id) override;
    std::unique_ptr<DriverConnection> openControl (const juce::String& path, int& errorCode) override;

private:
    juce::File runtimeFolder() const;
    juce::File devicesFolder() const { return runtimeFolder().getChildFile ("devices"); }

    const juce::File fixedFolder;
};
