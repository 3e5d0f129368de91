// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ChunkedBody.h"

#include <gtest/gtest.h>

namespace
{
// Runs ChunkedBody::decode over a table of chunked bodies, one parameterized test per row. The
// malformed rows pin down that decoding stops at the first fault and keeps what came before it.
struct ChunkedCase
{
    const char* what;
    std::string body;
    std::string decoded;
};

// Names the case after what it shows in ctest's list.
void PrintTo (const ChunkedCase& c, std::ostream* os)
{
    *os << c.what;
}

// Sizes are hexadecimal: "10" announces 16 bytes, but only the five of "short" remain and are
// taken. Seventeen digits make 2^64, one past a 64-bit size, so nothing is decoded, while sixteen
// f's still fit and are cut to the data present. The row with a zero byte passes explicit lengths
// because a plain literal would end there.
const ChunkedCase chunkedCases[] = {
    {"one chunk then the last", "5\r\nhello\r\n0\r\n\r\n", "hello"},
    {"several chunks, upper and lower hex", "3\r\nabc\r\nA\r\n0123456789\r\nb\r\nxxxxxxxxxxx\r\n0\r\n\r\n",
     "abc0123456789xxxxxxxxxxx"},
    {"chunk extension ignored", "5;name=value\r\nhello\r\n0\r\n\r\n", "hello"},
    {"size larger than what remains", "10\r\nshort", "short"},
    {"no CR LF after the data: the next size line follows at once", "5\r\nhello3\r\nabc\r\n0\r\n\r\n", "helloabc"},
    {"no CR LF after the data and no size after it", "5\r\nhelloX\r\nabc\r\n0\r\n\r\n", "hello"},
    {"no CR LF after the size", "5 hello", ""},
    {"no digits", "zz\r\nhello\r\n0\r\n\r\n", ""},
    {"no digits after a good chunk", "2\r\nhi\r\n;x\r\nmore\r\n", "hi"},
    {"overflow", "10000000000000000\r\nhello\r\n", ""},
    {"largest size that fits", "ffffffffffffffff\r\nhello", "hello"},
    {"no last chunk", "5\r\nhello\r\n", "hello"},
    {"zero bytes inside a chunk are data", std::string ("3\r\na\0b\r\n0\r\n\r\n", 13), std::string ("a\0b", 3)},
    {"empty body", "", ""},
};

class ChunkedBodyTable : public ::testing::TestWithParam<ChunkedCase>
{
};
} // namespace

TEST_P (ChunkedBodyTable, Decodes)
{
    const auto& c = GetParam();
    EXPECT_EQ (ChunkedBody::decode (c.body), c.decoded) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Cases, ChunkedBodyTable, ::testing::ValuesIn (chunkedCases));
