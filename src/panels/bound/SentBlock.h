// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardBlock.h"
#include "panels/bound/ByteBlock.h"

#include <functional>

// A page's copy of one card block together with the library call that sends it.
template <size_t N> class SentBlock : public ByteBlock
{
public:
    using Bytes = typename CardBlock<N>::Bytes;
    using Sender = std::function<void (const Bytes&)>;

    explicit SentBlock (Sender sendBlock) : send (std::move (sendBlock)) {}

    size_t size() const override { return N; }
    uint8_t at (size_t index) const override { return block[index]; }

    void write (size_t offset, const uint8_t* bytes, size_t count) override
    {
        if (block.change (offset, bytes, count))
            send (block.bytes());
    }

    const CardBlock<N>& stored() const { return block; }
    Bytes& readTarget() { return block.readTarget(); }
    void clear() { block.clear(); }

private:
    CardBlock<N> block;
    Sender send;
};
