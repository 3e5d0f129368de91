// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverDevices.h"

#include <atomic>
#include <memory>

// The system's driver devices with every request counted on its way: how many the worker
// and the pages sent over the control socket and how many the driver answered.
class CountingDriverDevices : public DriverDevices
{
public:
    struct Counts
    {
        std::atomic<long> sent{0};
        std::atomic<long> answered{0};
    };

    explicit CountingDriverDevices (std::shared_ptr<Counts> counts);

    bool listDevices (juce::StringArray& ids) override { return devices->listDevices (ids); }
    std::optional<juce::String> readService (const juce::String& id) override { return devices->readService (id); }
    std::optional<juce::String> readInterfacePath (const juce::String& id) override
    {
        return devices->readInterfacePath (id);
    }
    std::unique_ptr<DriverConnection> openControl (const juce::String& path, int& errorCode) override;

private:
    const std::unique_ptr<DriverDevices> devices;
    const std::shared_ptr<Counts> counts;
};
