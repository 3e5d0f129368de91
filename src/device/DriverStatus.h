// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverChannel.h"
#include "device/PanelMessage.h"

#include <cstdint>

// The driver's reply to the status request (get, item 4), read field by field from the
// little-endian reply block.
class DriverStatus
{
public:
    static constexpr uint32_t operationGet = 4;
    static constexpr uint32_t itemStatus = 4;

    // The request block that asks for the status.
    static DriverChannel::ParamBlock request();

    explicit DriverStatus (const DriverChannel::ParamBlock& reply);

    int32_t firstWord() const { return word (0); }
    int32_t productId() const { return word (4); }
    int32_t sampleRate() const { return word (12); }
    int32_t latency() const { return word (16); }
    int32_t bufferSize() const { return word (20); }
    int32_t errorWord() const { return word (24); }
    int32_t asioState() const { return word (28); }
    int32_t version() const { return word (32); }
    int32_t runCount() const { return word (40); }
    bool duckingOn() const { return reply[48] != 0; }
    int duckingThreshold() const { return reply[49]; }
    int duckingDepth() const { return reply[50]; }
    int duckingSpeed() const { return reply[51]; }

    // The block of the status message to the main content: USB state 0, ASIO state,
    // version, run count, first word, product id, the rest 0.
    PanelMessage::Block messageBlock() const;

private:
    int32_t word (size_t offset) const;

    DriverChannel::ParamBlock reply;
};
