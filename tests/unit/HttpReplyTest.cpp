// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpReply.h"
#include "presets/HttpContentCoding.h"
#include "support/ZlibText.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace
{
// Checks how HttpReply splits raw text into header and body, reads the status and codings, and
// produces the decoded payload. A table drives the split test, and the other tests build small
// replies by hand. The last tests call HttpContentCoding directly, to pin down which streams it
// refuses and which codings it leaves alone.
struct SplitCase
{
    const char* what;
    std::string raw;
    std::string header;
    std::string body;
    bool chunked;
    std::string payload;
};

// Names the case after what it shows in ctest's list.
void PrintTo (const SplitCase& c, std::ostream* os)
{
    *os << c.what;
}

// Only the first empty line splits, so a later one stays in the body. Without any empty line the
// whole text is header and the body is empty, yet the reply still counts as chunked. The case with
// a zero byte passes its length of 8, because a plain literal would end at that byte.
const SplitCase splitCases[] = {
    {"hello example", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked", "5\r\nhello\r\n0\r\n\r\n", true, "hello"},
    {"upper-case header name and value", "HTTP/1.1 200 OK\r\nTRANSFER-ENCODING: CHUNKED\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
     "HTTP/1.1 200 OK\r\nTRANSFER-ENCODING: CHUNKED", "5\r\nhello\r\n0\r\n\r\n", true, "hello"},
    {"plain body kept as it is", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n<a/>\r\n\r\n",
     "HTTP/1.1 200 OK\r\nContent-Length: 7", "<a/>\r\n\r\n", false, "<a/>\r\n\r\n"},
    {"no empty line after the header", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n5\r\nhello\r\n",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n5\r\nhello\r\n", "", true, ""},
    {"only a status line", "HTTP/1.1 500 Internal Server Error\r\n\r\n", "HTTP/1.1 500 Internal Server Error", "",
     false, ""},
    {"empty reply", "", "", "", false, ""},
    {"zero bytes kept", std::string ("H\r\n\r\na\0b", 8), "H", std::string ("a\0b", 3), false, std::string ("a\0b", 3)},
    {"transfer-encoding without the space is not chunked",
     "H\r\nTransfer-Encoding:chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "H\r\nTransfer-Encoding:chunked",
     "5\r\nhello\r\n0\r\n\r\n", false, "5\r\nhello\r\n0\r\n\r\n"},
};

class HttpReplySplit : public ::testing::TestWithParam<SplitCase>
{
};
} // namespace

TEST_P (HttpReplySplit, SplitsAtTheFirstEmptyLine)
{
    const auto& c = GetParam();
    const HttpReply reply (c.raw);
    EXPECT_EQ (reply.header(), c.header) << c.what;
    EXPECT_EQ (reply.body(), c.body) << c.what;
    EXPECT_EQ (reply.isChunked(), c.chunked) << c.what;
    // The expected text is wrapped in an optional so that an empty payload is told apart from no
    // payload.
    EXPECT_EQ (reply.payload(), std::optional<std::string> (c.payload)) << c.what;
    // Runs on a temporary of its own, so that nothing depends on the state takePayload leaves
    // behind.
    EXPECT_EQ (HttpReply (c.raw).takePayload(), std::optional<std::string> (c.payload)) << c.what;
}

INSTANTIATE_TEST_SUITE_P (Cases, HttpReplySplit, ::testing::ValuesIn (splitCases));

TEST (HttpReply, OnlyA2xxStatusIsSuccess)
{
    // A status needs exactly three digits after an HTTP version; 2000, 20, 2x0 and a line without
    // the version all read as 0. The reason phrase is optional, as the 299 row shows.
    const struct
    {
        const char* statusLine;
        int status;
        bool success;
    } cases[] = {
        {"HTTP/1.1 200 OK", 200, true},
        {"HTTP/1.0 204 No Content", 204, true},
        {"HTTP/1.1 299", 299, true},
        {"HTTP/1.1 199 Odd", 199, false},
        {"HTTP/1.1 301 Moved Permanently", 301, false},
        {"HTTP/1.1 404 Not Found", 404, false},
        {"HTTP/1.1 500 Internal Server Error", 500, false},
        {"HTTP/1.1 2000 OK", 0, false},
        {"HTTP/1.1 20 OK", 0, false},
        {"HTTP/1.1 2x0 OK", 0, false},
        {"200 OK", 0, false},
        {"", 0, false},
    };
    for (const auto& c : cases)
    {
        const HttpReply reply (std::string (c.statusLine) + "\r\nContent-Type: text/xml\r\n\r\n<a/>");
        EXPECT_EQ (reply.status(), c.status) << c.statusLine;
        EXPECT_EQ (reply.isSuccess(), c.success) << c.statusLine;
    }
    EXPECT_FALSE (HttpReply ("<effect_verinpro_list/>").isSuccess()) << "no header at all";
}

TEST (HttpReply, ContentEncodingIsFoundInAnyCaseAndTrimmed)
{
    EXPECT_EQ (HttpReply ("HTTP/1.1 200 OK\r\nCONTENT-ENCODING:  GZip \r\nX: y\r\n\r\n").contentEncoding(), "gzip");
    EXPECT_EQ (HttpReply ("HTTP/1.1 200 OK\r\nContent-Encoding:deflate\r\n\r\n").contentEncoding(), "deflate");
    // The header name must match from its start, not merely end in Content-Encoding.
    EXPECT_EQ (HttpReply ("HTTP/1.1 200 OK\r\nX-Content-Encoding: gzip\r\n\r\n").contentEncoding(), "");
    EXPECT_EQ (HttpReply ("HTTP/1.1 200 OK\r\n\r\n").contentEncoding(), "");
}

TEST (HttpReply, UndoesGzipAndDeflateAfterTheChunkedCoding)
{
    const std::string document = "<effect_verinpro_list><category description=\"a\"/></effect_verinpro_list>";
    // Adding 16 to the window bits asks zlib for a gzip wrapper instead of its own.
    const std::string gzip = zlibCompressed (document, 16 + MAX_WBITS);

    std::string chunked;
    // Pieces of at most 7 bytes keep each size to one digit, which reads the same in decimal as in
    // the hexadecimal that chunk sizes use.
    for (size_t at = 0; at < gzip.size(); at += 7)
    {
        const auto piece = gzip.substr (at, 7);
        chunked += std::to_string (piece.size()) + "\r\n" + piece + "\r\n";
    }
    chunked += "0\r\n\r\n";
    // The chunk framing has to come off first; otherwise size lines would be fed to the
    // decompressor as data.
    EXPECT_EQ (HttpReply ("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n" + chunked)
                   .payload(),
               document);

    // Positive window bits give deflate data in a zlib wrapper and negative ones give it bare.
    // Both are sent under the name deflate, so both must decode.
    for (int window : {MAX_WBITS, -MAX_WBITS})
        EXPECT_EQ (
            HttpReply ("HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n\r\n" + zlibCompressed (document, window))
                .payload(),
            document)
            << "deflate window " << window;
}

TEST (HttpContentCoding, RefusesDamagedTruncatedAndOversizedStreams)
{
    const std::string document (1000, 'x');
    const std::string gzip = zlibCompressed (document, 16 + MAX_WBITS);
    EXPECT_EQ (HttpContentCoding::decode ("gzip", gzip), document);
    EXPECT_EQ (HttpContentCoding::decode ("x-gzip", gzip), document);

    EXPECT_FALSE (HttpContentCoding::decode ("gzip", gzip.substr (0, gzip.size() / 2)));
    EXPECT_FALSE (HttpContentCoding::decode ("gzip", "<not compressed/>"));
    EXPECT_FALSE (HttpContentCoding::decode ("deflate", "<not compressed/>"));
    // An empty body is not a valid gzip stream, so it is refused and not decoded to empty text.
    EXPECT_FALSE (HttpContentCoding::decode ("gzip", ""));

    const std::string bomb = zlibCompressed (std::string (HttpContentCoding::maxDecodedSize + 1, '\0'), 16 + MAX_WBITS);
    // Shows that the input itself is small, under 102400 bytes, so the refusal below is about the
    // decoded size, just one byte over the maximum.
    EXPECT_LT (bomb.size(), 100u * 1024u);
    EXPECT_FALSE (HttpContentCoding::decode ("gzip", bomb));
}

TEST (HttpContentCoding, PassesOtherCodingsThrough)
{
    EXPECT_EQ (HttpContentCoding::decode ("", "<a/>"), "<a/>");
    EXPECT_EQ (HttpContentCoding::decode ("identity", "<a/>"), "<a/>");
    // A coding it does not know is handed back unchanged, not refused.
    EXPECT_EQ (HttpContentCoding::decode ("br", "opaque"), "opaque");
}
