// SPDX-License-Identifier: GPL-3.0-or-later
// The effect-server client against real TLS servers on loopback: openssl s_server, nginx
// and a crafted server of ours, all with certificates of a CA made for the test.
#include "presets/HttpFetch.h"
#include "platform/DebugLog.h"
#include "presets/HttpExchange.h"
#include "presets/HttpReply.h"
#include "presets/HttpTlsSession.h"
#include "presets/OnlineListReader.h"
#include "support/TlsCraftedServer.h"
#include "support/TlsListDocument.h"
#include "support/TlsLoopback.h"
#include "support/TlsNginx.h"
#include "support/TlsOpensslServer.h"
#include "support/TlsScopedVariable.h"
#include "support/TlsTestCa.h"
#include "support/ZlibText.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <future>
#include <thread>

namespace
{
using Step = TlsCraftedServer::Step;

// The request line uses this path as it stands, while documents() drops the leading slash to place
// the same path below a folder.
const std::string listPath = "/BrivelUploadFile/VerinPro/list_v320.xml";
// A minimal list that parses: one category with one item. It carries UTF-8 text and a colon in an
// attribute name, so both have to survive the transfer and the parser.
const std::string smallList = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<effect_verinpro_list>\r\n"
                              "<category description=\"清唱_在线\">\r\n<item mic:fxVol=\"-3\"/>\r\n</category>\r\n"
                              "</effect_verinpro_list>\r\n";

// Short read time-out, so a stalled reply ends the test quickly.
const HttpTimeouts testTimeouts{5000, 1000, 20000};

// Encodes a body as HTTP/1.1 chunks: the size in hex, CRLF, the data, CRLF, and at the end the
// five bytes of the empty last chunk. With 45 bytes and a piece of 20, the sizes written are 14,
// 14 and 5. The piece must be above zero, or the loop would not advance; an empty body gives just
// the last chunk.
std::string chunked (const std::string& body, size_t piece)
{
    std::string out;
    for (size_t at = 0; at < body.size(); at += piece)
    {
        // substr stops at the end of the body, so the last piece may be shorter, and the size line
        // is taken from the part rather than from the requested piece.
        const auto part = body.substr (at, piece);
        char size[32];
        std::snprintf (size, sizeof (size), "%zx", part.size());
        out += std::string (size) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// Every category opened is closed again, so the text is well-formed at any depth and a refusal
// comes from the nesting itself. A depth of 100000 makes about 2.1 MB, well below the default
// reply limit.
std::string deeplyNested (int depth)
{
    std::string text = "<effect_verinpro_list>";
    for (int i = 0; i < depth; ++i)
        text += "<category>";
    for (int i = 0; i < depth; ++i)
        text += "</category>";
    return text + "</effect_verinpro_list>";
}

// Each entry in the fields must bring its own CRLF, because the next header line follows directly;
// an empty string adds none. No length is announced unless the caller passes one, so otherwise the
// end of the connection or the chunking ends the body.
std::string header (const std::string& status, const std::string& fields)
{
    return "HTTP/1.1 " + status + "\r\nServer: crafted\r\n" + fields + "Connection: close\r\n\r\n";
}

// Gives each test a CA of its own, a certificate for localhost signed by it, and a client told to
// trust that CA. Tests start their servers as locals, which are gone before TearDown deletes the
// folder with the certificates and served files.
class HttpsFetch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests running in parallel processes out of each
        // other's files. A slash, as in the names of parameterized tests, would otherwise create a
        // further folder level.
        folder = juce::File (SORELL_TEST_ARTIFACTS_DIR)
                     .getChildFile ("https")
                     .getChildFile (juce::String (info->name()).replaceCharacter ('/', '_') + "-" +
                                    juce::String (static_cast<int> (getpid())));
        // A run that was killed leaves its folder behind, and a later process may get the same id.
        folder.deleteRecursively();
        ca = std::make_unique<TlsTestCa> (folder.getChildFile ("ca"), "Sorell Test CA");
        localhost = ca->issue ("localhost", "DNS:localhost");
        // The client reads its CA file from this variable, so it must be set before the first
        // fetch and stay set for the whole test.
        trust = std::make_unique<TlsScopedVariable> (HttpTlsSession::caFileVariable,
                                                     ca->certificateFile().getFullPathName().toStdString());
    }

    void TearDown() override
    {
        // The variable names a file inside the folder, so it is withdrawn before that file is
        // deleted.
        trust.reset();
        folder.deleteRecursively();
    }

    // Writes the text where a server will look for listPath and returns the document root, not the
    // file, since the root is what the servers are configured with.
    juce::File documents (const std::string& text)
    {
        const auto root = folder.getChildFile ("www");
        // Without its first slash the path is relative; JUCE would take an absolute one as it is
        // and leave the root out.
        const auto file = root.getChildFile (juce::String (listPath).substring (1));
        file.getParentDirectory().createDirectory();
        file.replaceWithData (text.data(), text.size());
        return root;
    }

    static EffectServer local (int port) { return {"localhost", port}; }

    juce::File folder;
    std::unique_ptr<TlsTestCa> ca;
    TlsTestCa::Leaf localhost;
    std::unique_ptr<TlsScopedVariable> trust;
};

struct CraftedCase
{
    const char* what;
    std::vector<Step> script;
    // True when the fetch must return a document, false when it must return null.
    bool parses;
};

// The replies and their expected outcome. The cuts are placed by byte count: with pieces of 20,
// each full chunk takes 26 bytes, so cutting at 50 separates the second chunk's data from its
// closing CRLF, and cutting at 100 leaves 18 of the fourth chunk's 20 bytes. Dropping 5 bytes
// removes exactly the last chunk; dropping 8 from the gzip data removes its trailer, and dropping
// 9 also takes the last byte of compressed data.
std::vector<CraftedCase> craftedCases()
{
    const std::string gzip = zlibCompressed (smallList);
    const std::string chunkedList = chunked (smallList, 20);
    // A script that ends without a cut closes the TLS connection cleanly, so several faults appear
    // with both kinds of ending.
    return {
        {"plain body", {Step::send (header ("200 OK", "Content-Type: text/xml\r\n") + smallList)}, true},
        {"chunked in any letter case, across records",
         {Step::send (header ("200 OK", "TRANSFER-ENCODING: Chunked\r\n")), Step::send (chunkedList.substr (0, 50)),
          Step::send (chunkedList.substr (50))},
         true},
        {"gzip", {Step::send (header ("200 OK", "Content-Encoding: gzip\r\n") + gzip)}, true},
        {"gzip in chunks",
         {Step::send (header ("200 OK", "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n")),
          Step::send (chunked (gzip, 16))},
         true},
        {"deflate",
         {Step::send (header ("200 OK", "Content-Encoding: deflate\r\n") + zlibCompressed (smallList, MAX_WBITS))},
         true},
        // An error page or a redirect is no list, however well-formed its body.
        {"error status with an XML body",
         {Step::send (header ("500 Internal Server Error", "Content-Type: text/xml\r\n") + smallList)},
         false},
        {"not found with an XML body", {Step::send (header ("404 Not Found", "") + smallList)}, false},
        {"redirect with an XML body",
         {Step::send (header ("302 Found", "Location: /elsewhere\r\n") + smallList)},
         false},
        {"no status line", {Step::send ("Content-Type: text/xml\r\n\r\n" + smallList)}, false},
        {"another success status", {Step::send (header ("203 Non-Authoritative Information", "") + smallList)}, true},
        {"success status of HTTP/1.0 without a reason", {Step::send ("HTTP/1.0 200\r\n\r\n" + smallList)}, true},
        // The list, its categories and their items; a deeper nesting is refused, and one far
        // deeper than any stack could follow ends in the same refusal, not in a crash.
        {"an item with a child element",
         {Step::send (header ("200 OK", "") + "<effect_verinpro_list><category description=\"a_在线\"><item "
                                              "mic:fxVol=\"-3\"><x/></item></category></effect_verinpro_list>")},
         false},
        {"nested 100000 deep", {Step::send (header ("200 OK", "") + deeplyNested (100000))}, false},
        {"nested 100000 deep, gzip",
         {Step::send (header ("200 OK", "Content-Encoding: gzip\r\n") + zlibCompressed (deeplyNested (100000)))},
         false},
        {"truncated without close_notify",
         {Step::send (header ("200 OK", "") + smallList.substr (0, smallList.size() / 2)), Step::cut()},
         false},
        // Many servers and proxies end a reply with a plain TCP close: the body's own
        // framing and the parse decide.
        {"whole body, then a plain close", {Step::send (header ("200 OK", "") + smallList), Step::cut()}, true},
        {"whole chunked body, then a plain close",
         {Step::send (header ("200 OK", "Transfer-Encoding: chunked\r\n") + chunkedList), Step::cut()},
         true},
        {"whole gzip body with its length, then a plain close",
         {Step::send (
              header ("200 OK", "Content-Encoding: gzip\r\nContent-Length: " + std::to_string (gzip.size()) + "\r\n") +
              gzip),
          Step::cut()},
         true},
        {"chunks without the last chunk, then a plain close",
         {Step::send (header ("200 OK", "Transfer-Encoding: chunked\r\n") +
                      chunkedList.substr (0, chunkedList.size() - 5)),
          Step::cut()},
         false},
        {"shorter than its length, then a plain close",
         {Step::send (header ("200 OK", "Content-Length: " + std::to_string (smallList.size() + 10) + "\r\n") +
                      smallList),
          Step::cut()},
         false},
        {"gzip without its trailer, then a plain close",
         {Step::send (header ("200 OK", "Content-Encoding: gzip\r\n") + gzip.substr (0, gzip.size() - 8)), Step::cut()},
         false},
        {"stalling after the header", {Step::send (header ("200 OK", "")), Step::stall()}, false},
        {"closing mid-chunk",
         {Step::send (header ("200 OK", "Transfer-Encoding: chunked\r\n") + chunkedList.substr (0, 100)), Step::cut()},
         false},
        {"clean close mid-chunk",
         {Step::send (header ("200 OK", "Transfer-Encoding: chunked\r\n") + chunkedList.substr (0, 100))},
         false},
        {"no empty line after the header",
         {Step::send ("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" + smallList)},
         false},
        {"damaged gzip",
         {Step::send (header ("200 OK", "Content-Encoding: gzip\r\n") + gzip.substr (0, gzip.size() - 9))},
         false},
    };
}
} // namespace

TEST_F (HttpsFetch, CraftedRepliesParseOrGiveNull)
{
    for (const auto& c : craftedCases())
    {
        SCOPED_TRACE (c.what);
        // A new server for each case keeps the request count below to this case alone.
        const TlsCraftedServer server (localhost, c.script);
        const auto document = HttpFetch (listPath, local (server.port()), testTimeouts);
        // A mismatch ends the whole test here, which also keeps a wrong null from being
        // dereferenced.
        ASSERT_EQ (document != nullptr, c.parses);
        if (document != nullptr)
        {
            EXPECT_EQ (document->root().name(), "effect_verinpro_list");
        }
        // One request even for the refused replies: HttpFetch does not ask again by itself.
        ASSERT_EQ (server.requests().size(), 1u);
    }
}

TEST_F (HttpsFetch, SendsTheRequestByteForByte)
{
    const TlsCraftedServer server (localhost, {Step::send (header ("200 OK", "") + smallList)});
    ASSERT_NE (HttpFetch (listPath, local (server.port()), testTimeouts), nullptr);
    ASSERT_EQ (server.requests().size(), 1u);
    // The whole text is compared, so the order of the fields and the empty last line count too.
    // Host carries the bare name although the server listens on a port of its own.
    EXPECT_EQ (server.requests()[0], "GET /BrivelUploadFile/VerinPro/list_v320.xml HTTP/1.1\r\n"
                                     "Host: localhost\r\n"
                                     "Content-Type: application/x-www-form-urlencoded\r\n"
                                     "Accept: *,*/*\r\n"
                                     "Accept-Language: zh-cn\r\n"
                                     "Accept-Encoding: gzip, deflate\r\n"
                                     "User-Agent: Mozilla/5.0\r\n"
                                     "Connection: close\r\n"
                                     "\r\n");
}

TEST_F (HttpsFetch, UnparsableBodyLogsParseFail)
{
    // Status and header are in order, so the fetch gets as far as the parser before it fails.
    const TlsCraftedServer server (localhost, {Step::send (header ("200 OK", "") + "<html><body>maintenance")});
    // The capture has to exist before the fetch, or the logged line would be missed.
    const DebugLog::Capture log;
    EXPECT_EQ (HttpFetch (listPath, local (server.port()), testTimeouts), nullptr);
    EXPECT_TRUE (log.contains ("parse fail"));
}

TEST_F (HttpsFetch, CertificateFailuresGiveNull)
{
    const TlsTestCa stranger (folder.getChildFile ("stranger"), "Unknown CA");
    // Each case breaks one check and leaves the rest in order. The last one uses the fixture's
    // good certificate, but asks for an address where the certificate lists only a DNS name.
    const struct
    {
        const char* what;
        TlsTestCa::Leaf identity;
        std::string host;
    } cases[] = {
        {"unknown CA", stranger.issue ("localhost", "DNS:localhost"), "localhost"},
        {"wrong host name", ca->issue ("other", "DNS:effects.other.example"), "localhost"},
        {"expired", ca->issue ("expired", "DNS:localhost", TlsTestCa::Validity::expired), "localhost"},
        {"address not in the certificate", localhost, "127.0.0.1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const TlsCraftedServer server (c.identity, {Step::send (header ("200 OK", "") + smallList)});
        EXPECT_EQ (HttpFetch (listPath, {c.host, server.port()}, testTimeouts), nullptr);
        EXPECT_TRUE (server.requests().empty()) << "the request must not reach an unverified server";
    }

    // The counterpart to the last case: the same address is accepted once the certificate lists it
    // as an IP entry, so connecting by address is not refused as such.
    const TlsCraftedServer byAddress (ca->issue ("address", "IP:127.0.0.1"),
                                      {Step::send (header ("200 OK", "") + smallList)});
    EXPECT_NE (HttpFetch (listPath, {"127.0.0.1", byAddress.port()}, testTimeouts), nullptr);
}

TEST_F (HttpsFetch, SystemTrustStoreDoesNotKnowTheTestCa)
{
    // Overrides the fixture's setting for this test only. Server, certificate and reply are those
    // of the fetches that succeed, so the missing CA is the only reason left for the null.
    const TlsScopedVariable systemStore (HttpTlsSession::caFileVariable, nullptr);
    const TlsCraftedServer server (localhost, {Step::send (header ("200 OK", "") + smallList)});
    EXPECT_EQ (HttpFetch (listPath, local (server.port()), testTimeouts), nullptr);
}

TEST_F (HttpsFetch, OpensslServerServesTheList)
{
    const TlsOpensslServer server (documents (smallList), localhost, folder.getChildFile ("s_server.log"));
    // The server is a process of its own; fetching before it is ready would fail for reasons
    // unrelated to the client.
    ASSERT_TRUE (server.isReady());
    const auto document = HttpFetch (listPath, local (server.port()), testTimeouts);
    ASSERT_NE (document, nullptr);
    ASSERT_EQ (document->root().childCount(), 1u);
    // Reading the Chinese description back shows that the UTF-8 bytes arrived unchanged.
    EXPECT_EQ (document->root().firstChild().attributeValue (0), "清唱_在线");
}

TEST_F (HttpsFetch, NginxServesTheFullListPlainAndGzipped)
{
    const std::string text = TlsListDocument::make (2048);
    PresetXmlDocument parsed;
    ASSERT_TRUE (OnlineListReader::parse (parsed, text));
    // The expected list is read from the same text without any network, so a difference below can
    // only come from the transfer.
    const auto expected = OnlineListReader::read (parsed);
    ASSERT_TRUE (expected.has_value());
    ASSERT_EQ (expected->size(), 2048u);
    const TlsNginx nginx (folder.getChildFile ("nginx"), documents (text), localhost);
    ASSERT_TRUE (nginx.isReady());

    for (const int port : {nginx.plainPort(), nginx.gzipPort()})
    {
        const auto document = HttpFetch (listPath, local (port), testTimeouts);
        ASSERT_NE (document, nullptr) << "port " << port;
        EXPECT_EQ (OnlineListReader::read (*document), expected) << "port " << port;
    }

    // HttpFetch gives equal lists whether or not the server compressed, so the exchange is run on
    // its own here to see the encoding and the number of body bytes received.
    const auto reply = HttpExchange::run (local (nginx.gzipPort()), listPath, testTimeouts);
    ASSERT_TRUE (reply.has_value());
    EXPECT_EQ (reply->contentEncoding(), "gzip") << "the gzip server must really compress";
    EXPECT_LT (reply->receivedBodySize(), text.size() / 4);
}

TEST_F (HttpsFetch, FallbackIsAskedWhenThePrimaryRefuses)
{
    const TlsCraftedServer fallback (localhost, {Step::send (header ("200 OK", "") + smallList)});
    const TlsLoopback::BoundPort refusing (TlsLoopback::BoundPort::Kind::refusing);
    // Both variables hold a host and port, and the FetchXml overload without servers takes its
    // primary and fallback from them.
    const TlsScopedVariable primaryHost (EffectServer::primaryVariable, "localhost:" + std::to_string (refusing.port()));
    const TlsScopedVariable fallbackHost (EffectServer::fallbackVariable,
                                          "localhost:" + std::to_string (fallback.port()));

    EXPECT_NE (FetchXml (listPath), nullptr);
    ASSERT_EQ (fallback.requests().size(), 1u);
    // Four characters for the method and its space, then the path: the fallback is asked for the
    // same list as the primary.
    EXPECT_EQ (fallback.requests()[0].substr (0, 4 + listPath.size()), "GET " + listPath);
}

TEST_F (HttpsFetch, FallbackIsAskedOnlyWhenThePrimaryYieldsNothing)
{
    const TlsCraftedServer good (localhost, {Step::send (header ("200 OK", "") + smallList)});
    const TlsCraftedServer broken (localhost, {Step::send (header ("200 OK", "") + "not xml")});
    const TlsCraftedServer spare (localhost, {Step::send (header ("200 OK", "") + smallList)});

    EXPECT_NE (FetchXml (listPath, local (good.port()), local (spare.port()), testTimeouts), nullptr);
    // Connections are counted, not requests, so even an unused handshake with the spare would
    // show.
    EXPECT_EQ (spare.connections(), 0);

    EXPECT_NE (FetchXml (listPath, local (broken.port()), local (spare.port()), testTimeouts), nullptr);
    // The spare serves all the steps of this test and its count adds up: one request after the
    // broken primary, two after the failing one.
    EXPECT_EQ (spare.requests().size(), 1u);

    // The body is a valid list, so only the status can send the fetch on to the spare.
    const TlsCraftedServer failing (localhost, {Step::send (header ("503 Service Unavailable", "") + smallList)});
    EXPECT_NE (FetchXml (listPath, local (failing.port()), local (spare.port()), testTimeouts), nullptr);
    EXPECT_EQ (spare.requests().size(), 2u) << "a server error is a failed fetch";

    const TlsLoopback::BoundPort closed (TlsLoopback::BoundPort::Kind::refusing);
    // Neither server yields a list: the first refuses the connection, the second answers with text
    // that does not parse.
    EXPECT_EQ (FetchXml (listPath, local (closed.port()), local (broken.port()), testTimeouts), nullptr);
}

// A server that keeps sending a byte now and then never trips the read time-out; the bound
// on the whole exchange ends it (made short here through the same settings).
TEST_F (HttpsFetch, TricklingServerIsCutOffByTheWholeExchangeBound)
{
    // No length is announced, so the body lasts until the close. The list itself is whole and the
    // million spaces after it are harmless to XML, so the null must come from the time bound and
    // not from the parser.
    const TlsCraftedServer server (localhost, {Step::send (header ("200 OK", "")), Step::trickle (smallList, 20),
                                               Step::trickle (std::string (1 << 20, ' '), 20)});
    HttpTimeouts limits = testTimeouts;
    limits.totalMs = 1500;
    // The fetch runs on another thread so that the test can set a limit to its own waiting; 30
    // seconds leave a slow machine ample room beyond the 1.5 second bound.
    auto fetch = std::async (std::launch::async, [&] { return HttpFetch (listPath, local (server.port()), limits); });
    ASSERT_EQ (fetch.wait_for (std::chrono::seconds (30)), std::future_status::ready) << "the fetch never ended";
    EXPECT_EQ (fetch.get(), nullptr);
    // The request did arrive, so the null is not due to a failed connection.
    EXPECT_EQ (server.requests().size(), 1u);
}

TEST_F (HttpsFetch, ReplyAboveTheSizeLimitGivesNull)
{
    const std::string list = TlsListDocument::make (200);
    const TlsCraftedServer server (localhost, {Step::send (header ("200 OK", "") + list)});
    HttpTimeouts limits = testTimeouts;
    // Half the list's size puts the body alone over the limit, whatever the header adds.
    limits.maxReplyBytes = list.size() / 2;
    EXPECT_EQ (HttpFetch (listPath, local (server.port()), limits), nullptr);
    EXPECT_NE (HttpFetch (listPath, local (server.port()), testTimeouts), nullptr) << "the same reply within the limit";
    // The default is pinned at 64 MiB, 67108864 bytes.
    EXPECT_EQ (HttpTimeouts().maxReplyBytes, 64u * 1024u * 1024u);
}

TEST_F (HttpsFetch, FetchesFromSeveralThreadsAtOnce)
{
    // All four threads share this one server, so it answers several connections with the same
    // script.
    const TlsCraftedServer server (localhost, {Step::send (header ("200 OK", "") + smallList)});
    std::atomic<int> parsed{0};
    std::vector<std::thread> threads;
    // The threads only count successes; the check itself waits for the main thread.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back (
            [&]
            {
                if (HttpFetch (listPath, local (server.port()), testTimeouts) != nullptr)
                    ++parsed;
            });
    // Joining comes before the count is read, and before the server and counter the threads refer
    // to go out of scope.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (parsed, 4);
}
