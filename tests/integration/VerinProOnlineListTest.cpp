// SPDX-License-Identifier: GPL-3.0-or-later
// The online effect list of the VerinPro page: the simulated card, and nginx or a crafted
// server with a certificate of a CA made for the test as the effect servers.
#include "integration/VerinProFixture.h"
#include "presets/EffectServer.h"
#include "presets/HttpTlsSession.h"
#include "presets/PresetFileText.h"
#include "support/TlsCraftedServer.h"
#include "support/TlsLoopback.h"
#include "support/TlsNginx.h"
#include "support/TlsScopedVariable.h"
#include "support/TlsTestCa.h"

#include <unistd.h>

namespace
{
// Downloads effect lists over TLS from local servers and checks what reaches the effect box, the
// cache files and the dialogs. The fixture issues a localhost certificate from its own CA and
// makes the downloader trust it through an environment variable; useServers then names the primary
// and fallback ports the same way. A test sets the servers, plugs a card, clicks refresh and waits
// for the download to end, while the crafted servers hold, stall or spoil the reply. The paths
// here are in the order old, middle and newest generation.
const char* const listPaths[] = {"BrivelUploadFile/VerinPro/list.xml", "BrivelUploadFile/VerinPro/list_v310.xml",
                                 "BrivelUploadFile/VerinPro/list_v320.xml"};

// A server list in the named form with one preset per name.
std::string serverList (const std::vector<std::string>& names)
{
    std::vector<PresetEntry> entries;
    int seed = 0;
    // Seeds count up from 1, so the first name gets sample record 1 and the second gets record 2.
    for (const auto& name : names)
        entries.push_back ({name, PresetTestData::sampleRecord (++seed)});
    return PresetFileText::file (entries, PresetForm::named);
}

class VerinProOnlineList : public VerinProFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it sets the settings folder in which the CA keeps its
        // files.
        VerinProFixture::SetUp();
        ca = std::make_unique<TlsTestCa> (juce::File (settings.string()).getChildFile ("ca"), "Sorell Test CA");
        // The certificate's name must match the host in the server addresses, which are all
        // "localhost:" and a port.
        localhost = ca->issue ("localhost", "DNS:localhost");
        trust = std::make_unique<TlsScopedVariable> (HttpTlsSession::caFileVariable,
                                                     ca->certificateFile().getFullPathName().toStdString());
    }

    void TearDown() override
    {
        // The base tear-down runs while the server and CA variables are still set; they are
        // withdrawn only afterwards.
        VerinProFixture::TearDown();
        servers.clear();
        trust.reset();
    }

    void useServers (int primaryPort, int fallbackPort)
    {
        // The old variables go before new ones are made for the same names, so that their
        // destructors cannot undo the new values.
        servers.clear();
        servers.push_back (std::make_unique<TlsScopedVariable> (EffectServer::primaryVariable,
                                                                "localhost:" + std::to_string (primaryPort)));
        servers.push_back (std::make_unique<TlsScopedVariable> (EffectServer::fallbackVariable,
                                                                "localhost:" + std::to_string (fallbackPort)));
    }

    bool downloadEnded()
    {
        // isDownloading is also false before a download begins, so the refresh click must already
        // have been delivered, as clickNow does. A timeout gives false without looking at the
        // button.
        return waitFor ([this] { return !page().getDownload().isDownloading(); }, 30000) &&
               page().getEffectList().getRefreshButton().isEnabled();
    }

    std::unique_ptr<TlsTestCa> ca;
    TlsTestCa::Leaf localhost;
    std::unique_ptr<TlsScopedVariable> trust;
    std::vector<std::unique_ptr<TlsScopedVariable>> servers;
};

TEST_F (VerinProOnlineList, EachGenerationFetchesItsListAndCachesItInItsListFile)
{
    const auto www = juce::File (settings.string()).getChildFile ("www");
    // The index pairs each name with its path in listPaths, so a list fetched from the wrong path
    // shows the wrong name.
    const std::string names[] = {"旧云", "中云", "新云"};
    for (size_t i = 0; i < 3; ++i)
    {
        const auto file = www.getChildFile (listPaths[i]);
        file.getParentDirectory().createDirectory();
        const auto text = serverList ({names[i], names[i] + "二"});
        file.replaceWithData (text.data(), text.size());
    }
    const TlsNginx nginx (juce::File (settings.string()).getChildFile ("nginx"), www, localhost);
    ASSERT_TRUE (nginx.isReady());
    useServers (nginx.gzipPort(), nginx.plainPort());

    // Server and cache names differ: list_v310.xml is kept as list_new.xml and list_v320.xml as
    // list_new_v320.xml, while list.xml keeps its name.
    const struct
    {
        const char* model;
        const char* hardware;
        const char* name;
        const char* listFile;
        size_t factory;
    } cases[] = {
        {"VerinAI", "1.0.0", "新云", "list_new_v320.xml", 0},
        {"VerinPro", "3.0.5", "中云", "list_new.xml", 0},
        {"VerinPro", "3.0.0", "旧云", "list.xml", 10},
    };
    for (const auto& c : cases)
    {
        plugVerinPro (c.model, "1.1.5", c.hardware);
        clickNow (page().getEffectList().getRefreshButton());
        ASSERT_TRUE (downloadEnded()) << c.hardware;
        const auto items = boxItems();
        ASSERT_EQ (items.size(), c.factory + 2) << c.hardware;
        // The first online entry follows the factory presets: with ten of them it is items[10] and
        // has id 11.
        EXPECT_EQ (items[c.factory], std::to_string (c.factory + 1) + " " + c.name + "_在线") << c.hardware;
        // The server sends bare names; the suffix found in the file shows that the list is cached
        // in its marked form.
        const auto cached = PresetTestData::readFile (settings / "setting" / c.listFile);
        EXPECT_NE (cached.find (std::string (c.name) + "二_在线"), std::string::npos) << c.listFile;
        unplugVerinPro();

        // The cached list comes back with the next device info, without the network.
        plugVerinPro (c.model, "1.1.5", c.hardware);
        EXPECT_TRUE (hasItem (std::string (c.name) + "_在线")) << c.hardware;
        unplugVerinPro();
    }
    // The message is evaluated only when the expectation fails, and then the list has a front
    // element.
    EXPECT_TRUE (dialogs->shown.empty()) << dialogs->shown.front().text;
}

TEST_F (VerinProOnlineList, FailedDownloadWarnsAndLetsTheUserTryAgain)
{
    // Both objects stay alive to the end of the test, which keeps the two ports reserved and
    // refusing.
    const TlsLoopback::BoundPort primary (TlsLoopback::BoundPort::Kind::refusing);
    const TlsLoopback::BoundPort fallback (TlsLoopback::BoundPort::Kind::refusing);
    useServers (primary.port(), fallback.port());
    plugVerinPro ("VerinPro", "1.1.5", "3.1.0");
    // The second pass shows that a failure leaves the page able to start again. The dialog count
    // equals the attempt, so there is one warning for each download and not one for each server.
    for (int attempt = 1; attempt <= 2; ++attempt)
    {
        clickNow (page().getEffectList().getRefreshButton());
        ASSERT_TRUE (downloadEnded()) << attempt;
        ASSERT_EQ (dialogs->shown.size(), static_cast<size_t> (attempt));
        EXPECT_EQ (dialogs->shown.back().text, utf8 ("获取网络音效列表失败!"));
        EXPECT_EQ (dialogs->shown.back().icon, juce::MessageBoxIconType::WarningIcon);
    }
    EXPECT_FALSE (std::filesystem::exists (settings / "setting" / "list_new.xml"));
}

// Replies that are no list, from both servers: the warning, and the lists stay as they were.
TEST_F (VerinProOnlineList, ServerErrorsAndDeepNestingAreAFailedDownload)
{
    // The body is a valid list, so in the first case only the status 500 can make the download
    // fail.
    const auto list = serverList ({"坏"});
    std::string nested = "<effect_verinpro_list>";
    // Every opened tag is closed again below, so the text is well formed and only its depth of
    // 100000 can be the reason for refusing it.
    for (int i = 0; i < 100000; ++i)
        nested += "<category>";
    for (int i = 0; i < 100000; ++i)
        nested += "</category>";
    nested += "</effect_verinpro_list>";
    const struct
    {
        const char* what;
        std::string reply;
    } cases[] = {
        {"server error with a list body", "HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\n\r\n" + list},
        {"nested deeper than any stack follows", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + nested},
    };
    plugVerinPro ("VerinPro", "1.1.5", "3.1.0");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each pass expects exactly one warning, so the one from the pass before must go.
        dialogs->shown.clear();
        const TlsCraftedServer server (localhost, {TlsCraftedServer::Step::send (c.reply)});
        // The card is already plugged here, so the addresses have to be read when a download
        // starts and not when the page is built.
        useServers (server.port(), server.port());
        clickNow (page().getEffectList().getRefreshButton());
        ASSERT_TRUE (downloadEnded());
        EXPECT_EQ (server.requests().size(), 2u) << "the primary and then the fallback";
        ASSERT_EQ (dialogs->shown.size(), 1u);
        EXPECT_EQ (dialogs->shown[0].text, utf8 ("获取网络音效列表失败!"));
        EXPECT_FALSE (hasItem ("坏_在线"));
        EXPECT_FALSE (std::filesystem::exists (settings / "setting" / "list_new.xml"));
    }
}

TEST_F (VerinProOnlineList, DestroyingThePageDuringADownloadEndsItAtOnce)
{
    const TlsCraftedServer stalling (localhost, {TlsCraftedServer::Step::stall()});
    useServers (stalling.port(), stalling.port());
    plugVerinPro ("VerinPro", "1.1.5", "3.1.0");
    // Longer than any test may run: only cancelling can end this download.
    page().getDownload().setTimeouts ({600000, 600000, 600000});
    clickNow (page().getEffectList().getRefreshButton());
    // Once the server has the request, the download is truly under way and the checks below cannot
    // run too early.
    ASSERT_TRUE (waitFor ([&] { return stalling.requests().size() == 1; }));

    EXPECT_FALSE (page().getEffectList().getRefreshButton().isEnabled());
    clickNow (page().getEffectList().getImportButton());
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].text, utf8 ("正在下载音效,^_^,等下载完成 "));

    // This destroys the page with its request still unanswered; if it waited for the reply, the
    // test would hang here.
    main.reset();
    EXPECT_EQ (dialogs->shown.size(), 1u) << "no warning after the page went";
    EXPECT_FALSE (std::filesystem::exists (settings / "setting" / "list_new.xml"));
}

TEST_F (VerinProOnlineList, AListThatArrivesAfterTheCardChangedIsCachedForItsOwnGeneration)
{
    const auto list = serverList ({"迟到"});
    // The reply is held until release() is called, which lets the test change cards in the middle
    // of a download.
    TlsCraftedServer late (
        localhost, {TlsCraftedServer::Step::hold(),
                    TlsCraftedServer::Step::send ("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string (list.size()) +
                                                  "\r\nConnection: close\r\n\r\n" + list)});
    useServers (late.port(), late.port());
    plugVerinPro ("VerinAI", "1.0.0", "1.0.0");
    clickNow (page().getEffectList().getRefreshButton());
    ASSERT_TRUE (waitFor ([&] { return late.requests().size() == 1; }));
    // Records which list was asked for while the VerinAI card was plugged; the cache file has to
    // follow this and not the later card.
    EXPECT_NE (late.requests()[0].find ("GET /BrivelUploadFile/VerinPro/list_v320.xml "), std::string::npos);

    unplugVerinPro();
    plugVerinPro ("VerinPro", "1.1.5", "3.0.0");
    // Released only now that the other card is on show, so the list certainly arrives after the
    // change.
    late.release();
    ASSERT_TRUE (downloadEnded());

    EXPECT_NE (PresetTestData::readFile (settings / "setting" / "list_new_v320.xml").find ("迟到_在线"),
               std::string::npos);
    EXPECT_FALSE (std::filesystem::exists (settings / "setting" / "list.xml"));
    // Ten items are the factory presets alone, so the late list added nothing to the box.
    EXPECT_EQ (boxItems().size(), 10u) << "the card on show keeps its own list";
    EXPECT_FALSE (hasItem ("迟到_在线"));
}
} // namespace
