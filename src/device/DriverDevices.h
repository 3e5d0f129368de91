// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverConnection.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// The system's audio devices as the driver channel searches them: each has a service name
// and the path of its first interface; the driver's control device is opened by path.
class DriverDevices
{
public:
    virtual ~DriverDevices() = default;

    // The present audio devices in enumeration order; false when they cannot be listed.
    virtual bool listDevices (juce::StringArray& ids) = 0;

    // The device's service name; nothing when it cannot be read.
    virtual std::optional<juce::String> readService (const juce::String& id) = 0;

    // The device path of the device's first interface; nothing when it cannot be read.
    virtual std::optional<juce::String> readInterfacePath (const juce::String& id) = 0;

    // What separates the components of an interface path.
    virtual juce::juce_wchar pathSeparator() const { return '/'; }

    // Opens the control device at the path; on failure gives nothing and the system error code.
    virtual std::unique_ptr<DriverConnection> openControl (const juce::String& path, int& errorCode) = 0;
};
