// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverDevices.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>

// The one connection to the driver's control device: finds and opens it, and carries the
// parameter and command requests of the rate bar, the driver pages, the routing editor and
// the worker thread. Safe to use from the worker thread and the message thread at once.
class DriverChannel
{
public:
    using ParamBlock = std::array<uint8_t, 128>;
    using CommandBlock = std::array<uint8_t, 4096>;

    static constexpr int closedResult = -1;
    static constexpr int failedResult = -2;
    static constexpr int pathCapacity = 1024; // wide characters, terminator included

    explicit DriverChannel (std::unique_ptr<DriverDevices> devices);
    ~DriverChannel();

    bool open();
    void close();
    bool isOpen() const;

    // 0 on success, failedResult when the device refused the request, closedResult when
    // the channel is closed (then nothing is sent).
    int paramRequest (const ParamBlock& input, ParamBlock& output);
    int commandRequest (const CommandBlock& input, CommandBlock& output);

    // A parameter request: operation (3 set, 4 get), item, then the values from word 2 on.
    static ParamBlock makeParam (uint32_t operation, uint32_t item, std::initializer_list<uint32_t> values = {});

    // The control device beside a driver interface: the last path component replaced by
    // "xmosctl". Empty when the result would not fit the path buffer.
    static juce::String controlPathFor (const juce::String& interfacePath);

private:
    std::optional<juce::String> findDriverInterface();
    int request (uint32_t code, const uint8_t* input, uint8_t* output, size_t size);

    const std::unique_ptr<DriverDevices> devices;

    // Held for every request, open and close, so the worker thread can never close the
    // device under a page's request in flight.
    mutable std::mutex lock;
    std::unique_ptr<DriverConnection> connection; // guarded by lock; null when closed
};
