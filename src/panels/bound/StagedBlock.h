// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/ByteBlock.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A page's copy of one card block whose changes wait for the page's send pass: controls
// change a working copy, and the pass compares a part of it with the bytes last read from or
// sent to the card, keeping and sending that part only when it differs.
template <size_t N> class StagedBlock : public ByteBlock
{
public:
    using Bytes = std::array<uint8_t, N>;

    size_t size() const override { return N; }
    uint8_t at (size_t index) const override { return working[index]; }

    // Changes the working copy only; bytes past the block's end are ignored.
    void write (size_t offset, const uint8_t* bytes, size_t count) override
    {
        for (size_t i = 0; i < count && offset + i < N; ++i)
            working[offset + i] = bytes[i];
    }

    // Bytes [offset, offset + count) of the working copy become the stored ones when they
    // differ from them; true when they did (the caller then sends them).
    bool commit (size_t offset = 0, size_t count = N)
    {
        bool changed = false;
        for (size_t i = offset; i < offset + count && i < N; ++i)
            if (stored[i] != working[i])
            {
                stored[i] = working[i];
                changed = true;
            }
        return changed;
    }

    // The bytes last read from or sent to the card.
    const Bytes& sent() const { return stored; }
    // The bytes as the controls see them.
    const Bytes& current() const { return working; }

    // What the card reported: `reader` fills the block, and both copies take it.
    template <typename Reader> void read (Reader&& reader)
    {
        reader (stored);
        working = stored;
    }

    // Bytes sent outside a pass (a whole preset chosen from a list): both copies take them.
    void setSent (size_t offset, const uint8_t* bytes, size_t count)
    {
        for (size_t i = 0; i < count && offset + i < N; ++i)
            stored[offset + i] = working[offset + i] = bytes[i];
    }

    void clear()
    {
        stored.fill (0);
        working.fill (0);
    }

private:
    Bytes stored{};
    Bytes working{};
};
