// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverChannel.h"
#include "device/DriverStatus.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

// The parameter requests of the rate bar and the driver pages. A null or closed channel
// sends nothing.
class DriverParam
{
public:
    static constexpr uint32_t operationSet = 3;
    static constexpr uint32_t operationGet = 4;

    enum Item : uint32_t
    {
        sampleRate = 1,
        bufferSize = 2,
        latency = 3,
        status = 4,
        resetAsio = 6,
        ducking = 8,
        rateList = 14,
        duckingParameters = 15
    };

    // 0 on success, else the channel's failure result (closed or refused).
    static int set (DriverChannel* channel, Item item, std::initializer_list<uint32_t> values = {});
    static int get (DriverChannel* channel, Item item, DriverChannel::ParamBlock& reply);

    // The status reply, or nothing when the request failed.
    static std::optional<DriverStatus> readStatus (DriverChannel* channel);
};
