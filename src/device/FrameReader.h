// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the simulator and the fuzzer can use it as well.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Collects bytes from a stream socket and cuts them into driver frames (see DriverFrame).
// A frame announcing more than the largest block puts the reader into a failed state:
// the stream cannot be resynchronised, so its peer must be dropped.
class FrameReader
{
public:
    struct Frame
    {
        uint32_t word = 0; // control code of a request, success flag of a reply
        std::vector<uint8_t> bytes;
    };

    explicit FrameReader (size_t maxPayload);

    void feed (const uint8_t* data, size_t count);

    // The next complete frame, if one has arrived.
    std::optional<Frame> next();

    bool failed() const { return broken; }

    // Bytes received that do not yet make a whole frame.
    size_t pending() const { return buffer.size() - start; }

private:
    const size_t limit;
    std::vector<uint8_t> buffer;
    size_t start = 0;
    bool broken = false;
};
