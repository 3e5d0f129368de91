// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/FrameReader.h"
#include "device/DriverFrame.h"

#include <gtest/gtest.h>

// Feeds encoded driver frames to the reader and checks how it cuts the stream, including the point
// at which it gives up. Bytes go in through feed(), and next() is then called until it returns
// nothing.
TEST (FrameReader, CutsFramesFedByteByByte)
{
    const uint8_t payload[] = {1, 2, 3};
    auto stream = DriverFrame::encode (DriverFrame::paramCode, payload, 3);
    const auto second = DriverFrame::encode (7, nullptr, 0);
    stream.insert (stream.end(), second.begin(), second.end());

    FrameReader reader (DriverFrame::maxPayload);
    std::vector<FrameReader::Frame> frames;
    for (uint8_t b : stream)
    {
        reader.feed (&b, 1);
        // Drained after each byte, so incomplete headers and payloads are met as well and must
        // yield nothing.
        while (auto frame = reader.next())
            frames.push_back (*frame);
    }
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (frames[0].word, DriverFrame::paramCode);
    EXPECT_EQ (frames[0].bytes, std::vector<uint8_t> ({1, 2, 3}));
    EXPECT_EQ (frames[1].word, 7u);
    EXPECT_TRUE (frames[1].bytes.empty());
    EXPECT_EQ (reader.pending(), 0u);
}

TEST (FrameReader, OversizedCountBreaksTheStream)
{
    // The second word is little-endian: 01 10 00 00 is 0x1001, or 4097. The header alone is enough
    // to fail the reader; no payload follows.
    const uint8_t header[] = {0x0B, 0x20, 0x22, 0x00, 0x01, 0x10, 0x00, 0x00}; // 4097 bytes announced
    FrameReader reader (DriverFrame::maxPayload);
    reader.feed (header, sizeof (header));
    EXPECT_FALSE (reader.next().has_value());
    EXPECT_TRUE (reader.failed());
}
