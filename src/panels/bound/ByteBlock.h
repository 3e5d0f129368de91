// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// A parameter block of the card as the controls bound to it see it: bytes to read, and a
// write that follows the send rule (change a copy, keep and send it only when it differs).
class ByteBlock
{
public:
    virtual ~ByteBlock() = default;

    virtual size_t size() const = 0;
    virtual uint8_t at (size_t index) const = 0;

    // Writes count bytes at offset on a copy of the block; the block keeps the copy and
    // sends it when, and only when, the copy differs from it.
    virtual void write (size_t offset, const uint8_t* bytes, size_t count) = 0;
};
