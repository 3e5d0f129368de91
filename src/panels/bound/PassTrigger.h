// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/ByteBlock.h"

#include <functional>

// A block as one kind of control writes it: every write is followed by the page's send pass
// for that kind of control, which decides what goes to the card and in which order.
class PassTrigger : public ByteBlock
{
public:
    PassTrigger (ByteBlock& target, std::function<void()> pass) : block (target), runPass (std::move (pass)) {}

    size_t size() const override { return block.size(); }
    uint8_t at (size_t index) const override { return block.at (index); }

    void write (size_t offset, const uint8_t* bytes, size_t count) override
    {
        block.write (offset, bytes, count);
        runPass();
    }

private:
    ByteBlock& block;
    std::function<void()> runPass;
};
