// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/FrameReader.h"

#include "device/DriverFrame.h"

// Gathers stream bytes in feed() and cuts off one frame per next() call, so a caller repeats
// next() until it gives nothing, then checks failed().
FrameReader::FrameReader (size_t maxPayload) : limit (maxPayload) {}

void FrameReader::feed (const uint8_t* data, size_t count)
{
    if (broken)
        return;
    // Drop what earlier frames consumed before growing the buffer.
    if (start > 0)
    {
        buffer.erase (buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t> (start));
        start = 0;
    }
    buffer.insert (buffer.end(), data, data + count);
}

std::optional<FrameReader::Frame> FrameReader::next()
{
    if (broken || pending() < DriverFrame::headerSize)
        return std::nullopt;

    const uint8_t* header = buffer.data() + start;
    const uint32_t count = DriverFrame::getWord (header + 4);
    // Checked before waiting for the payload, so an oversized count fails at once instead of
    // growing the buffer.
    if (count > limit)
    {
        broken = true;
        return std::nullopt;
    }
    // Nothing is consumed yet: a count of 128 waits until 136 bytes are pending.
    if (pending() < DriverFrame::headerSize + count)
        return std::nullopt;

    Frame frame;
    frame.word = DriverFrame::getWord (header);
    frame.bytes.assign (header + DriverFrame::headerSize, header + DriverFrame::headerSize + count);
    start += DriverFrame::headerSize + count;
    return frame;
}
