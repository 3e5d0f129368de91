// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverDevices.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>

// The one connection to the driver's control device: finds and opens it, and carries the
// parameter and command requests. The driver's request thread (DriverRequests) owns it; it
// stays safe to use from several threads. A driver that accepts but stops answering holds a
// request at most for the device's reply time-out; the channel is then not opened again
// for a second.
class DriverChannel
{
public:
    using ParamBlock = std::array<uint8_t, 128>;
    using CommandBlock = std::array<uint8_t, 4096>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int closedResult = -1;
    static constexpr int failedResult = -2;
    static constexpr int pathCapacity = 1024; // wide characters, terminator included
    // The pause after a request ran out of time before the device is opened again.
    static constexpr std::chrono::milliseconds reopenBackOff{1000};

    // `clock` measures the back-off; tests hand in their own.
    explicit DriverChannel (std::unique_ptr<DriverDevices> devices, Clock clock = std::chrono::steady_clock::now);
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
    static juce::String controlPathFor (const juce::String& interfacePath, juce::juce_wchar separator = '/');

private:
    std::optional<juce::String> findDriverInterface();
    std::unique_ptr<DriverConnection> connectControl();
    int request (uint32_t code, const uint8_t* input, uint8_t* output, size_t size);

    const std::unique_ptr<DriverDevices> devices;
    const Clock clock;

    // Held by open() for the search and the connection, which may take up to the device's
    // time-out, so that requests (under `lock`) need not wait for it.
    std::mutex opening;

    // Held for every request and for installing and closing the device, so the worker
    // thread can never close the device under a page's request in flight.
    mutable std::mutex lock;
    std::unique_ptr<DriverConnection> connection;                     // guarded by lock; null when closed
    std::optional<std::chrono::steady_clock::time_point> lastTimeOut; // guarded by lock
};
