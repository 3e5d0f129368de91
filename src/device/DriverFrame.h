// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the simulator and the fuzzer can use it as well.

#include <cstddef>
#include <cstdint>
#include <vector>

// The frames of the driver's control socket. A request is the control code, the byte count
// and the bytes; a reply is a success flag (1 or 0), the byte count and the bytes. Code,
// count and flag are little-endian 32-bit words.
class DriverFrame
{
public:
    static constexpr uint32_t paramCode = 0x22200F;   // 128-byte parameter request
    static constexpr uint32_t commandCode = 0x22200B; // 4096-byte command request
    static constexpr size_t paramSize = 128;
    static constexpr size_t commandSize = 4096;
    static constexpr size_t headerSize = 8;
    static constexpr size_t maxPayload = commandSize;

    static std::vector<uint8_t> encode (uint32_t word, const uint8_t* bytes, size_t count);

    static void putWord (uint8_t* at, uint32_t value);
    static uint32_t getWord (const uint8_t* at);
};
