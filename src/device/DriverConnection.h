// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// One open control device of the driver. Closing it is destroying it.
class DriverConnection
{
public:
    virtual ~DriverConnection() = default;

    // One synchronous request: sends `size` bytes under the control code and fills `output`
    // with the reply. False when the device did not answer with success.
    virtual bool transact (uint32_t code, const uint8_t* input, uint8_t* output, size_t size) = 0;

    // A request ran out of time on this connection: the driver accepts but does not answer.
    virtual bool timedOut() const { return false; }
};
