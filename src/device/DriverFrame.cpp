// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DriverFrame.h"

// Builds and reads frame words with shifts, so the wire order stays little-endian whatever the
// host's own byte order.
std::vector<uint8_t> DriverFrame::encode (uint32_t word, const uint8_t* bytes, size_t count)
{
    std::vector<uint8_t> frame (headerSize + count);
    putWord (frame.data(), word);
    putWord (frame.data() + 4, static_cast<uint32_t> (count));
    for (size_t i = 0; i < count; ++i)
        frame[headerSize + i] = bytes[i];
    return frame;
}

void DriverFrame::putWord (uint8_t* at, uint32_t value)
{
    // Lowest byte first: 0x22200F is stored as 0F 20 22 00.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t> (value >> (8 * i));
}

uint32_t DriverFrame::getWord (const uint8_t* at)
{
    // Widened before shifting, since a byte promoted to int could overflow at 24.
    return static_cast<uint32_t> (at[0]) | static_cast<uint32_t> (at[1]) << 8 | static_cast<uint32_t> (at[2]) << 16 |
           static_cast<uint32_t> (at[3]) << 24;
}
