// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AnsiText.h"

#include <gtest/gtest.h>

// Pinned to the code page's own bytes: a round trip through one codec would pass with any
// wrong table, and the card and its libraries read these bytes, not our codec.
TEST (AnsiText, ConvertsToAndFromTheGbkCodePage)
{
    const struct
    {
        const char* text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"升", {0xC9, 0xFD}},
        {"升级完成", {0xC9, 0xFD, 0xBC, 0xB6, 0xCD, 0xEA, 0xB3, 0xC9}},
        {"擦除设备程序 v1.2",
         {0xB2, 0xC1, 0xB3, 0xFD, 0xC9, 0xE8, 0xB1, 0xB8, 0xB3, 0xCC, 0xD0, 0xF2, 0x20, 0x76, 0x31, 0x2E, 0x32}},
        {"掌声", {0xD5, 0xC6, 0xC9, 0xF9}},
    };
    for (const auto& c : cases)
    {
        const auto text = juce::String::fromUTF8 (c.text);
        const auto gbk = AnsiText::fromString (text);
        EXPECT_EQ (std::vector<uint8_t> (gbk.begin(), gbk.end()), c.bytes) << c.text;
        const std::string raw (c.bytes.begin(), c.bytes.end());
        EXPECT_EQ (AnsiText::toString (raw.data(), raw.size()), text) << c.text;
    }
}

TEST (AnsiText, ReadsStopAtZeroOrLimit)
{
    const char bytes[] = {'a', 'b', 'c', 'd'}; // no terminating zero
    EXPECT_EQ (AnsiText::toString (bytes, 3), "abc");
    const char withZero[] = {'a', 0, 'c'};
    EXPECT_EQ (AnsiText::toString (withZero, 3), "a");
}

TEST (AnsiText, LimitedCutNeverSplitsACharacter)
{
    const auto text = juce::String::fromUTF8 ("a升级完成");
    EXPECT_EQ (AnsiText::fromStringLimited (text, 4).size(), 3u);
    EXPECT_EQ (AnsiText::fromStringLimited (text, 5).size(), 5u);
    EXPECT_EQ (AnsiText::fromStringLimited (text, 100).size(), 9u);
}
