// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpContentCoding.h"
#include "presets/HttpReplyCollector.h"
#include "support/ZlibText.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace
{
// Checks that a reply gathered piece by piece matches one parsed from the whole text, and that the
// collector refuses bodies it cannot decode or that exceed its limit. The tables build raw replies
// from a status line, headers and this document, either plain, compressed or chunked. Each raw
// reply is cut into pieces and fed to a fresh HttpReplyCollector, and the outcome is compared with
// an HttpReply or expected to be nothing.
const std::string document = "<effect_verinpro_list><category description=\"a\"/></effect_verinpro_list>\r\n";

// With `last` false the closing zero chunk is left off, so the body reads as unfinished.
// `chunkSize` must be above zero, because the loop advances by it.
std::string chunked (const std::string& body, size_t chunkSize, bool last = true)
{
    std::string framed;
    for (size_t at = 0; at < body.size(); at += chunkSize)
    {
        const auto piece = body.substr (at, chunkSize);
        framed += std::to_string (piece.size()) + "\r\n" + piece + "\r\n";
    }
    return last ? framed + "0\r\n\r\n" : framed;
}

// The reply as the collector gathers it from pieces of `pieceSize` bytes; nothing when it
// refused one.
std::optional<HttpReply> collected (const std::string& raw, size_t pieceSize, size_t limit = 1u << 20)
{
    HttpReplyCollector collector (limit);
    // The last piece may be shorter, as substr stops at the end. An empty reply never enters the
    // loop and goes straight to finish.
    for (size_t at = 0; at < raw.size(); at += pieceSize)
        if (!collector.take (std::string_view (raw).substr (at, pieceSize)))
            return std::nullopt;
    return collector.finish();
}

const std::string ok = "HTTP/1.1 200 OK\r\n";
// Must stay below `document`, since these constants are initialised from top to bottom.
const std::string gzipped = zlibCompressed (document);
} // namespace

// Whatever way the bytes arrive, the reply reads as the whole reply cut at once does.
TEST (HttpReplyCollector, PiecesOfAnySizeReadAsTheWholeReply)
{
    // Replies that are cut short or oddly framed are here on purpose: they must be collected, not
    // refused, and give the same answers as the whole text.
    const struct
    {
        const char* what;
        std::string raw;
    } cases[] = {
        {"plain with its length", ok + "Content-Length: " + std::to_string (document.size()) + "\r\n\r\n" + document},
        {"plain, cut short of its length", ok + "Content-Length: 999\r\n\r\n" + document},
        {"plain with no length", ok + "\r\n" + document},
        {"a length that is no number", ok + "Content-Length: 1x\r\n\r\n" + document},
        {"chunked", ok + "Transfer-Encoding: chunked\r\n\r\n" + chunked (document, 10)},
        {"chunked without the last chunk", ok + "Transfer-Encoding: chunked\r\n\r\n" + chunked (document, 10, false)},
        {"gzip", ok + "Content-Encoding: gzip\r\n\r\n" + gzipped},
        {"x-gzip with its length",
         ok + "Content-Encoding: x-gzip\r\nContent-Length: " + std::to_string (gzipped.size()) + "\r\n\r\n" + gzipped},
        {"gzip, cut short of its length", ok + "Content-Encoding: gzip\r\nContent-Length: 9999\r\n\r\n" + gzipped},
        {"gzip, chunked", ok + "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n" + chunked (gzipped, 7)},
        {"gzip, chunked, without the last chunk",
         ok + "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n" + chunked (gzipped, 7, false)},
        {"gzip stream cut short", ok + "Content-Encoding: gzip\r\n\r\n" + gzipped.substr (0, gzipped.size() / 2)},
        {"deflate", ok + "Content-Encoding: deflate\r\n\r\n" + zlibCompressed (document, MAX_WBITS)},
        {"an error page", "HTTP/1.1 404 Not Found\r\nContent-Encoding: gzip\r\n\r\n" + zlibCompressed ("gone")},
        {"only a status line", "HTTP/1.1 500 Internal Server Error\r\n\r\n"},
        {"no empty line after the header", ok + "Content-Length: 3"},
        {"nothing", ""},
    };
    for (const auto& c : cases)
    {
        const HttpReply whole (c.raw);
        // Pieces of one byte split every CR LF, size line and compressed block; 16384 is more than
        // any of these replies, so it delivers each in one piece.
        for (size_t pieceSize : {1, 2, 3, 7, 64, 16384})
        {
            const auto reply = collected (c.raw, pieceSize);
            // Stops the test here, because the lines below dereference the reply.
            ASSERT_TRUE (reply) << c.what << ", pieces of " << pieceSize;
            EXPECT_EQ (reply->header(), whole.header()) << c.what << ", pieces of " << pieceSize;
            EXPECT_EQ (reply->status(), whole.status()) << c.what << ", pieces of " << pieceSize;
            EXPECT_EQ (reply->isFramedWhole(), whole.isFramedWhole()) << c.what << ", pieces of " << pieceSize;
            // Payloads are compared as optionals, so a body that cannot be decoded must give
            // nothing both ways.
            EXPECT_EQ (reply->payload(), whole.payload()) << c.what << ", pieces of " << pieceSize;
            // Counts the body as it came over the wire, before chunk framing or compression is
            // undone.
            EXPECT_EQ (reply->receivedBodySize(), whole.body().size()) << c.what << ", pieces of " << pieceSize;
        }
    }
}

// A body undone as it arrives ends the read as soon as it shows it cannot be undone.
TEST (HttpReplyCollector, RefusesWhatCannotBeUndoneAndWhatIsTooLong)
{
    auto damaged = gzipped; // its check sum no longer fits
    // A gzip stream ends with a four-byte check sum and a four-byte length, so this changes the
    // first check sum byte. The compressed data stays intact, and only the final check can notice.
    damaged[damaged.size() - 8] = static_cast<char> (damaged[damaged.size() - 8] ^ 0x55);
    // Only the two bytes after the first chunk are wrong; the sizes and the chunks that follow are
    // in order.
    const std::string noCrLfAfterData = "5\r\n" + gzipped.substr (0, 5) + "XX" + chunked (gzipped.substr (5), 7);
    const std::string bomb = zlibCompressed (std::string (HttpContentCoding::maxDecodedSize + 1, '\0'));
    const struct
    {
        const char* what;
        std::string raw;
    } cases[] = {
        {"damaged gzip", ok + "Content-Encoding: gzip\r\n\r\n" + damaged},
        {"not gzip at all", ok + "Content-Encoding: gzip\r\n\r\n" + document},
        {"chunk data without CR LF after it",
         ok + "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n" + noCrLfAfterData},
        {"a size line that is no size", ok + "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\nzz\r\n"},
        {"a size line without end",
         ok + "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n" + std::string (2000, '1')},
        {"a body that decodes beyond the limit", ok + "Content-Encoding: gzip\r\n\r\n" + bomb},
    };
    // The limit of 64 MiB is far above these replies, so a refusal must come from the content and
    // not from the raw size.
    for (const auto& c : cases)
        for (size_t pieceSize : {1, 16384})
            EXPECT_FALSE (collected (c.raw, pieceSize, 64u << 20)) << c.what << ", pieces of " << pieceSize;

    const std::string plain = ok + "\r\n" + document;
    // The limit counts header and body together, and a reply of exactly that size still passes.
    EXPECT_TRUE (collected (plain, 16, plain.size()));
    EXPECT_FALSE (collected (plain, 16, plain.size() - 1)) << "one byte over the limit";
    // A declared length alone is no reason to refuse; only the bytes that arrive count towards the
    // 4096.
    EXPECT_TRUE (collected (ok + "Content-Length: 4000000000\r\n\r\n<a/>", 16, 4096))
        << "a length beyond the limit gets no room made for it, and is cut short";
}
