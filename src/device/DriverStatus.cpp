// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DriverStatus.h"

#include "device/DriverFrame.h"

// Asks for the status and decodes words on demand from its own copy of the reply.
DriverChannel::ParamBlock DriverStatus::request()
{
    return DriverChannel::makeParam (operationGet, itemStatus);
}

DriverStatus::DriverStatus (const DriverChannel::ParamBlock& r) : reply (r) {}

int32_t DriverStatus::word (size_t offset) const
{
    // Four bytes are read from this byte offset, so all four must lie inside the block.
    return static_cast<int32_t> (DriverFrame::getWord (reply.data() + offset));
}

PanelMessage::Block DriverStatus::messageBlock() const
{
    // Zeroed first, so unused entries never make two equal statuses differ.
    PanelMessage::Block block{};
    block[0] = 0;
    block[1] = asioState();
    block[2] = version();
    block[3] = runCount();
    block[4] = firstWord();
    block[5] = productId();
    return block;
}
