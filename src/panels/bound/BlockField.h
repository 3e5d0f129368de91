// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/ByteBlock.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Where a control's value lives in its block: one byte, or a little-endian word of 2 or
// 4 bytes, read signed or unsigned.
struct BlockField
{
    size_t offset = 0;
    int width = 1;
    bool isSigned = false;

    static constexpr BlockField byte (size_t offset) { return {offset, 1, false}; }
    static constexpr BlockField word16 (size_t offset, bool isSigned = false) { return {offset, 2, isSigned}; }
    static constexpr BlockField word32 (size_t offset) { return {offset, 4, true}; }

    // Collects bytes from the highest offset down, so the byte at offset ends up lowest: 34 12
    // reads as 0x1234.
    int read (const ByteBlock& block) const
    {
        uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | block.at (offset + static_cast<size_t> (i));
        // Sign-extends narrow fields: FE FF as a signed word16 gives 0xFFFE, bit 15 is set, and
        // filling the upper 16 bits yields -2. Width 4 is left out because it already fills the
        // word, and a shift by 32 would be undefined.
        if (isSigned && width < 4 && (value & (1u << (width * 8 - 1))) != 0)
            value |= ~0u << (width * 8);
        return static_cast<int> (value);
    }

    void write (ByteBlock& block, int value) const
    {
        std::array<uint8_t, 4> bytes{};
        const auto bits = static_cast<uint32_t> (value);
        for (int i = 0; i < width; ++i)
            bytes[static_cast<size_t> (i)] = static_cast<uint8_t> ((bits >> (8 * i)) & 0xffu);
        // One call covers the whole width, so a multi-byte value is never handed over half
        // changed.
        block.write (offset, bytes.data(), static_cast<size_t> (width));
    }
};
