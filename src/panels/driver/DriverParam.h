// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverRequests.h"
#include "device/DriverStatus.h"

#include <cstdint>
#include <optional>
#include <string>

// The parameter items of the rate bar and the driver pages, and their reads on the request
// thread. A closed channel sends nothing.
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

    // The key under which a set of the item replaces a queued one (latest wins).
    static std::string setKey (Item item) { return "set-" + std::to_string (static_cast<uint32_t> (item)); }

    // 0 on success, else the channel's failure result (closed or refused).
    static int get (DriverRequests::Link& link, Item item, DriverChannel::ParamBlock& reply);

    // The status reply, or nothing when the request failed.
    static std::optional<DriverStatus> readStatus (DriverRequests::Link& link);
};
