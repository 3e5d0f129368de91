// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A page's copy of one parameter block of the card: the block last read from or sent to
// it. A change is made on a copy and kept only when the whole copy differs, so the page
// sends a block only when something in it really changed.
template <size_t N> class CardBlock
{
public:
    using Bytes = std::array<uint8_t, N>;

    static constexpr size_t size() { return N; }

    const Bytes& bytes() const { return stored; }
    uint8_t operator[] (size_t index) const { return stored[index]; }

    // Where the library writes a block it reads from the card.
    Bytes& readTarget() { return stored; }

    void clear() { stored.fill (0); }

    // Sets one byte on a copy; true (and the copy kept) when the block changed.
    bool change (size_t index, uint8_t value) { return change (index, &value, 1); }

    // Sets count bytes from offset on a copy; true (and the copy kept) when the block
    // changed. Bytes past the block's end are ignored.
    bool change (size_t offset, const uint8_t* bytes, size_t count)
    {
        Bytes copy = stored;
        for (size_t i = 0; i < count && offset + i < N; ++i)
            copy[offset + i] = bytes[i];
        if (copy == stored)
            return false;
        stored = copy;
        return true;
    }

private:
    Bytes stored{};
};
