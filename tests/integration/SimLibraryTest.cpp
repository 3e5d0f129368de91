// SPDX-License-Identifier: GPL-3.0-or-later
// The five device libraries loaded as the panel loads them, against the simulator.
#include "support/SimulatorFixture.h"

#include "device/HidCtrlLib.h"
#include "platform/AnsiText.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <openssl/sha.h>
#include <set>
#include <thread>

namespace
{
// Loads five device libraries with dlopen and checks what they report and store while a simulator
// daemon plays the cards. A test attaches a library, changes the simulated card through client
// commands or library calls, then waits for the event codes that the library's callback appends to
// a log per family. Handles and logs outlive a single test, so attach comes first: it waits for
// the connection to the current daemon and empties the log. Expected code lists run from the last
// clearLog, which is why many waits name a total and not just the newly expected events. Callbacks
// and tests share the logs across threads under each log's lock.
enum Family
{
    tamsel,
    verin,
    verinp,
    korvo,
    marrow,
    familyCount
};
// Indexed by Family, so the order must match the enum. The same strings form the library file
// names, the client arguments and the keys under "cards" in the daemon's state.
const char* const familyNames[] = {"tamsel", "verin", "verinp", "korvo", "marrow"};

// What one library reported: its event codes, the status read at each event 5, and the
// threads the callback ran on.
struct EventLog
{
    std::mutex lock; // guards everything below
    std::condition_variable changed;
    std::vector<int> codes;
    // Gets an entry for code 5 only, so its indices do not line up with codes.
    std::vector<int> statuses;
    // A set, so a size of one shows that all events since the last clear came on one thread.
    std::set<std::thread::id> threads;
    std::atomic<getUpdateInfoFn> updateInfo{nullptr}; // read on the library's thread
};
// Global because the callback receives nothing but a code and has to find its log by itself.
EventLog logs[familyCount];

// The family is a template argument because the callback signature has no room for a context; each
// library thus gets a function of its own.
template <int F> void record (int8_t code)
{
    auto& log = logs[F];
    // Stays -1 when a code 5 comes from a library without an update query, which no real assertion
    // on statuses expects.
    int32_t status = -1;
    if (auto* updateInfo = log.updateInfo.load(); code == 5 && updateInfo != nullptr)
    {
        char version[20], spare[20], description[1024];
        // Called before the log's lock is taken, so the lock is never held across a call into the
        // library. The status is the one at the time of this query, so it may already be ahead of
        // the report that caused it.
        updateInfo (&status, version, spare, description);
    }
    std::lock_guard<std::mutex> guard (log.lock);
    log.codes.push_back (code);
    if (code == 5)
        log.statuses.push_back (status);
    log.threads.insert (std::this_thread::get_id());
    log.changed.notify_all();
}
// One instantiation per family in enum order; a new family needs its entry here as well as in
// familyNames.
const HidCtrlCallback callbacks[] = {record<0>, record<1>, record<2>, record<3>, record<4>};

// A library loaded once for the whole run, as the panel never unloads them.
void* library (Family f)
{
    // Filled on first use and kept. A failed load leaves null, so the next call tries again. There
    // is no lock here, and record does not come this way.
    static void* handles[familyCount] = {};
    if (handles[f] == nullptr)
    {
        // The libraries lie beside the simulator program, for example hidctrllib_verin.so.
        const auto file =
            SimulatorFixture::program().getSiblingFile ("hidctrllib_" + juce::String (familyNames[f]) + ".so");
        // RTLD_LOCAL keeps the libraries apart although they export the same function names.
        // RTLD_NOW makes an unresolved function fail the load here and not at some later call.
        handles[f] = ::dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    }
    return handles[f];
}

// Nothing checks the cast, so Fn must match the exported function's real signature. dlsym gives
// null for a name the library does not export.
template <typename Fn> Fn entry (Family f, const char* name)
{
    return reinterpret_cast<Fn> (::dlsym (library (f), name));
}

// Loads and initialises the library with its recorder.
void bind (Family f)
{
    ASSERT_NE (library (f), nullptr) << ::dlerror();
    // Set before the callback is registered, since events may arrive on the library's thread from
    // then on. Korvo gets null, and record then skips the query.
    logs[f].updateInfo = f == korvo ? nullptr : entry<getUpdateInfoFn> (f, "getUpdateInfo");
    // Korvo takes its callback through a differently named export.
    if (f == korvo)
        entry<ExportedFunctionFn> (f, "ExportedFunction") (callbacks[f]);
    else
        entry<initHIDCtrlFn> (f, "initHIDCtrl") (callbacks[f]);
}

// Call it once the expected events have arrived; one still on its way would land in the emptied
// log and shift the next comparison.
void clearLog (Family f)
{
    std::lock_guard<std::mutex> guard (logs[f].lock);
    logs[f].codes.clear();
    logs[f].statuses.clear();
    logs[f].threads.clear();
}

// Waits until the log holds at least count codes; returns them.
std::vector<int> waitForCodes (Family f, size_t count, int timeoutMs = 5000)
{
    std::unique_lock<std::mutex> guard (logs[f].lock);
    // The wait releases the lock so that record can append, and the predicate covers codes that
    // came before the call. On a timeout the shorter list is returned, so the caller's comparison
    // shows what did arrive; the list may also be longer than count.
    logs[f].changed.wait_for (guard, std::chrono::milliseconds (timeoutMs),
                              [&] { return logs[f].codes.size() >= count; });
    return logs[f].codes;
}

// Sleeps the whole time even if codes arrive, which is what a check for silence needs. With 0 it
// is simply a locked snapshot, used inside polling conditions.
std::vector<int> codesAfter (Family f, int quietMs)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (quietMs));
    std::lock_guard<std::mutex> guard (logs[f].lock);
    return logs[f].codes;
}

// Turns hex text from the daemon's state into bytes: "0AFF" gives {10, 255}. A property that is
// absent gives an empty vector.
std::vector<uint8_t> hexBytes (const juce::var& value)
{
    juce::MemoryBlock block;
    block.loadFromHexString (value.toString());
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return {data, data + block.getSize()};
}

class SimLibraryTest : public SimulatorFixture
{
protected:
    // Binds the library and waits until it listens to this test's daemon.
    void attach (Family f)
    {
        bind (f);
        // The daemon counts the libraries connected to it. As a library stays loaded between
        // tests, only this count shows that it has found the present daemon.
        const bool attached =
            MessageWait ([&] { return static_cast<int> (state()["cards"][familyNames[f]]["libraries"]) > 0; });
        ASSERT_TRUE (attached) << familyNames[f] << " library never connected";
        // Drops whatever was logged for an earlier test or while connecting.
        clearLog (f);
    }

    // Polls every 10 ms and checks once more after the last sleep. Only the sleeps count towards
    // the timeout, so a slow condition makes the wait longer.
    static bool MessageWait (const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 10)
        {
            if (condition())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return condition();
    }

    // Asks the daemon anew on each call, so a value kept from before a change does not follow it.
    juce::var card (Family f) { return state()["cards"][familyNames[f]]; }
};
} // namespace

TEST_F (SimLibraryTest, EveryModelReportsPlugAndUnplugInOrderOnItsOwnThread)
{
    const struct
    {
        Family family;
        juce::StringArray plug;
        // The codes in their exact order. Korvo starts with 4 where the others start with 2, and
        // verinp adds a 14.
        std::vector<int> plugged;
    } cases[] = {
        {tamsel, {"plug", "tamsel"}, {2, 3, 11}},
        {verin, {"plug", "verin", "--model", "VerinM"}, {2, 3, 11}},
        {verinp,
         {"plug", "verinp", "--model", "VerinAI", "--software", "1.1.5", "--hardware", "3.1.1"},
         {2, 3, 11, 14}},
        {korvo, {"plug", "korvo", "--serial", "KV-0042"}, {4, 3}},
        {marrow, {"plug", "marrow", "--model", "Lunet", "--software", "1.1.0", "--pid", "4766"}, {2, 3, 11}},
    };
    for (const auto& c : cases)
    {
        attach (c.family);
        client (c.plug);
        EXPECT_EQ (waitForCodes (c.family, c.plugged.size()), c.plugged) << familyNames[c.family];
        client ("unplug", familyNames[c.family]);
        // The log is not cleared between plug and unplug, so the second list holds both: tamsel
        // expects {2, 3, 11, 1}.
        auto expected = c.plugged;
        expected.push_back (1);
        EXPECT_EQ (waitForCodes (c.family, expected.size()), expected) << familyNames[c.family];
        std::lock_guard<std::mutex> guard (logs[c.family].lock);
        EXPECT_EQ (logs[c.family].threads.size(), 1u);
        EXPECT_EQ (logs[c.family].threads.count (std::this_thread::get_id()), 0u)
            << "events come on the library's thread";
    }
    // Marrow is last in the table and was plugged with this id. It has been unplugged by now, so
    // the driver keeps the id after the card is gone.
    EXPECT_EQ (static_cast<int> (state()["driver"]["productId"]), 4766) << "the driver reports the last plugged card";
}

TEST_F (SimLibraryTest, DeviceInfoAndSerialFollowThePlug)
{
    attach (verinp);
    attach (korvo);
    client ("plug", "verinp", "--model", "VerinProM", "--software", "1.1.5", "--hardware", "3.1.1");
    client ("plug", "korvo", "--serial", "序列-77");
    waitForCodes (verinp, 4);
    // The block holds zero-terminated strings at fixed offsets: model at 50, software version at
    // 100, hardware version at 150.
    std::array<unsigned char, 250> info{};
    ASSERT_EQ (entry<getDeviceInfoFn> (verinp, "getDeviceInfo") (info.data()), 0);
    EXPECT_STREQ (reinterpret_cast<const char*> (&info[50]), "VerinProM");
    EXPECT_STREQ (reinterpret_cast<const char*> (&info[100]), "1.1.5");
    EXPECT_STREQ (reinterpret_cast<const char*> (&info[150]), "3.1.1");

    std::array<unsigned char, 512> serial{};
    ASSERT_EQ (entry<DeviceGetInfoFn> (korvo, "DeviceGetInfo") (serial.data()), 0);
    // Korvo gives its serial as UTF-16, unlike the narrow strings above. The zeroed buffer ends
    // the text, and the non-ASCII serial would expose a wrong conversion.
    const auto text = juce::String (
        juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (serial.data())));
    EXPECT_EQ (text, juce::String::fromUTF8 ("序列-77"));
}

TEST_F (SimLibraryTest, BlocksRoundTripWithinTheirSizesAndCardChangesAreReported)
{
    const struct
    {
        Family family;
        // Block sizes in bytes. They differ per family, so code handling several families cannot
        // assume one length.
        size_t ui, user;
    } cases[] = {{tamsel, 207, 7}, {verin, 207, 7}, {verinp, 206, 9}, {marrow, 199, 10}};
    for (const auto& c : cases)
    {
        const auto name = familyNames[c.family];
        attach (c.family);
        client ("plug", name);
        // Verinp sends one code more on plugging; clearing the log before it came would leave it
        // at the head of the list checked below.
        waitForCodes (c.family, c.family == verinp ? 4 : 3);
        clearLog (c.family);

        // The 16 extra bytes are a guard: for tamsel the buffer has 223 bytes, and those from 207
        // on must still be 0xAB after the read.
        std::vector<unsigned char> ui (c.ui + 16, 0xAB);
        ASSERT_EQ (entry<getUIParaFn> (c.family, "getUIPara") (ui.data()), 0);
        EXPECT_EQ (std::vector<uint8_t> (ui.begin(), ui.begin() + static_cast<long> (c.ui)),
                   hexBytes (card (c.family)["ui"]));
        EXPECT_EQ (std::vector<uint8_t> (ui.begin() + static_cast<long> (c.ui), ui.end()),
                   std::vector<uint8_t> (16, 0xAB))
            << name << ": nothing written past the block";

        ui[20] = 99;
        ASSERT_EQ (entry<SendUIParaFn> (c.family, "SendUIPara") (ui.data()), 0);
        EXPECT_EQ (hexBytes (card (c.family)["ui"])[20], 99);
        // Only the send counts; the getUIPara before it leaves the counter alone.
        EXPECT_EQ (static_cast<int> (card (c.family)["sends"]["ui"]), 1);

        std::vector<unsigned char> user (c.user + 16, 0xCD);
        ASSERT_EQ (entry<getUserParaFn> (c.family, "getUserPara") (user.data()), 0);
        EXPECT_EQ (user[c.user], 0xCD) << name;
        user[0] = 17;
        ASSERT_EQ (entry<SendUserParaFn> (c.family, "SendUserPara") (user.data()), 0);
        EXPECT_EQ (hexBytes (card (c.family)["user"])[0], 17);

        // Without --event a change to the ui block is reported as 3 and one to the user block as
        // 11; --event replaces the code. The list checked below starts at the clearLog above, so
        // it also shows that the library's own two sends raise no event.
        client ("set", name, "ui", "25", "7");
        client ("set", name, "ui", "26", "8", "--event", "4");
        client ("set", name, "ui", "27", "9", "--event", "8");
        client ("set", name, "user", "1", "3");
        EXPECT_EQ (waitForCodes (c.family, 4), (std::vector<int>{3, 4, 8, 11})) << name;
        ASSERT_EQ (entry<getUIParaFn> (c.family, "getUIPara") (ui.data()), 0);
        EXPECT_EQ (ui[25], 7);
        EXPECT_EQ (ui[27], 9);
        client ("unplug", name);
        EXPECT_NE (entry<getUIParaFn> (c.family, "getUIPara") (ui.data()), 0) << "no card, no block";
        client ("plug", name);
        // The buffer still holds 7 at index 25 from the earlier read, so the success of this call
        // matters as much as the byte compared next.
        ASSERT_EQ (entry<getUIParaFn> (c.family, "getUIPara") (ui.data()), 0);
        EXPECT_EQ (ui[25], 7) << name << ": the card keeps its memory across unplugging";
        client ("unplug", name);
    }
}

TEST_F (SimLibraryTest, VerinProEffectRecordScenesAndKeyNames)
{
    attach (verinp);
    client ("plug", "verinp");
    waitForCodes (verinp, 4);
    clearLog (verinp);

    // The record is the three parts in a row: 26 bytes mic at 0 to 25, 40 bytes reverb at 26 to
    // 65, 32 bytes echo at 66 to 97. The fill values 1, 2 and 3 are checked at both ends of each
    // part, so an offset wrong by one shows.
    std::array<unsigned char, 98> record{};
    ASSERT_EQ (entry<getUIParaF10Fn> (verinp, "getUIParaF10") (record.data()), 0);
    // Kept as the different record that is sent between storing and recalling the scene.
    const auto original = record;
    std::array<unsigned char, 26> mic{};
    mic.fill (1);
    std::array<unsigned char, 40> reverb{};
    reverb.fill (2);
    std::array<unsigned char, 32> echo{};
    echo.fill (3);
    ASSERT_EQ (entry<SendUIParaF10MICFn> (verinp, "SendUIParaF10MIC") (mic.data()), 0);
    ASSERT_EQ (entry<SendUIParaF10REBFn> (verinp, "SendUIParaF10REB") (reverb.data()), 0);
    ASSERT_EQ (entry<SendUIParaF10ECHOFn> (verinp, "SendUIParaF10ECHO") (echo.data()), 0);
    EXPECT_EQ (waitForCodes (verinp, 3), (std::vector<int>{14, 14, 14}));
    ASSERT_EQ (entry<getUIParaF10Fn> (verinp, "getUIParaF10") (record.data()), 0);
    EXPECT_EQ (record[0], 1);
    EXPECT_EQ (record[25], 1);
    EXPECT_EQ (record[26], 2);
    EXPECT_EQ (record[65], 2);
    EXPECT_EQ (record[66], 3);
    EXPECT_EQ (record[97], 3);

    // Store as scene 2, send a whole other record, recall scene 2.
    ASSERT_EQ (entry<SetEnvFn> (verinp, "SetEnv") (0, 2), 0);
    ASSERT_EQ (entry<SendUIParaF10SettingFn> (verinp, "SendUIParaF10Setting") (original.data()), 0);
    ASSERT_EQ (entry<SaveF10SettingFn> (verinp, "SaveF10Setting")(), 0);
    EXPECT_EQ (hexBytes (card (verinp)["savedEffect"]), std::vector<uint8_t> (original.begin(), original.end()));
    // The first argument selects the action: 0 stored the scene above, 1 recalls it, and 2 is
    // refused below.
    ASSERT_EQ (entry<SetEnvFn> (verinp, "SetEnv") (1, 2), 0);
    // The log has not been cleared since the partial sends, so their three codes are still in the
    // list.
    EXPECT_EQ (waitForCodes (verinp, 5), (std::vector<int>{14, 14, 14, 14, 14}));
    ASSERT_EQ (entry<getUIParaF10Fn> (verinp, "getUIParaF10") (record.data()), 0);
    // The first reverb byte, which was 2 when the scene was stored.
    EXPECT_EQ (record[26], 2) << "scene 2 recalled";
    EXPECT_NE (entry<SetEnvFn> (verinp, "SetEnv") (1, 5), 0) << "there are five scenes";
    EXPECT_NE (entry<SetEnvFn> (verinp, "SetEnv") (2, 0), 0);

    client ("set", "verinp", "key", "2", "新的音效名字很长");
    EXPECT_EQ (waitForCodes (verinp, 6).back(), 3);
    std::array<unsigned char, 206> ui{};
    ASSERT_EQ (entry<getUIParaFn> (verinp, "getUIPara") (ui.data()), 0);
    // Each key name takes 11 bytes from offset 74: a length byte and up to ten bytes of text. The
    // client counts keys from 1, so key 2 starts at 74 + 11 = 85.
    const size_t at = 74 + 11;
    EXPECT_LE (ui[at], 10);
    // Of the eight characters sent, five remain. They fill the field in the ANSI encoding, and the
    // cut falls between two characters.
    EXPECT_EQ (AnsiText::toString (reinterpret_cast<const char*> (&ui[at + 1]), ui[at]),
               juce::String::fromUTF8 ("新的音效名"));
    EXPECT_EQ (card (verinp)["keyNames"][0].toString(), juce::String::fromUTF8 ("掌声"));
}

TEST_F (SimLibraryTest, KorvoSettingsRecord)
{
    attach (korvo);
    client ("plug", "korvo");
    waitForCodes (korvo, 2);
    // Eight guard bytes follow the 56-byte record; the first of them is checked after the read.
    std::array<unsigned char, 56 + 8> settings{};
    settings.fill (0xEE);
    ASSERT_EQ (entry<DeviceGetSettingFn> (korvo, "DeviceGetSetting") (settings.data()), 0);
    EXPECT_EQ (settings[56], 0xEE);
    EXPECT_EQ (std::vector<uint8_t> (settings.begin(), settings.begin() + 56), hexBytes (card (korvo)["settings"]));
    settings[0] = 11;
    // The export that writes the settings record back to the card.
    ASSERT_EQ (entry<ExportedFunction2Fn> (korvo, "ExportedFunction2") (settings.data()), 0);
    EXPECT_EQ (hexBytes (card (korvo)["settings"])[0], 11);
    client ("set", "korvo", "word", "1", "15");
    EXPECT_EQ (waitForCodes (korvo, 3).back(), 3);
    ASSERT_EQ (entry<DeviceGetSettingFn> (korvo, "DeviceGetSetting") (settings.data()), 0);
    // Words are four bytes with the lowest byte first, so word 1 begins at offset 4 and the value
    // 15 shows there.
    EXPECT_EQ (settings[4], 15);
}

TEST_F (SimLibraryTest, FirmwareUpgradeRunsToCompletionOrToAnError)
{
    attach (tamsel);
    client ("plug", "tamsel");
    waitForCodes (tamsel, 3);
    // With this small pace the upgrade ends within the wait; the large one further down holds the
    // job at its first report until the client ends it.
    client ("set", "tamsel", "pace", "5");
    client ("offer", "tamsel", "731", "1.2.1", "修复了回声问题");
    clearLog (tamsel);

    auto check = entry<checkSpecUpdateFn> (tamsel, "checkSpecUpdate");
    check ("999");
    EXPECT_TRUE (codesAfter (tamsel, 200).empty()) << "an unknown code finds nothing";
    // A known code is answered by event 6, after which getUpdateInfo describes the offer.
    check (AnsiText::fromString ("731").c_str());
    EXPECT_EQ (waitForCodes (tamsel, 1), std::vector<int>{6});

    int32_t status = -1;
    char version[20], spare[20], description[1024];
    ASSERT_EQ (entry<getUpdateInfoFn> (tamsel, "getUpdateInfo") (&status, version, spare, description), 0);
    EXPECT_STREQ (version, "1.2.1");
    EXPECT_EQ (AnsiText::toString (description, sizeof (description)), juce::String::fromUTF8 ("修复了回声问题"));
    std::array<unsigned char, 207> ui{};
    entry<getUIParaFn> (tamsel, "getUIPara") (ui.data());
    // Byte 62 is the trigger for tamsel: the card sets 1 for an offer, the program sends 2 to
    // start, and the card puts 0 back at the end.
    EXPECT_EQ (ui[62], 1) << "the card offers the upgrade";

    ui[62] = 2;
    clearLog (tamsel);
    entry<SendUIParaFn> (tamsel, "SendUIPara") (ui.data());
    // 21 progress reports, then the card tells of its trigger byte put back.
    ASSERT_TRUE (MessageWait ([] { return codesAfter (tamsel, 0).size() >= 22; }));
    {
        std::lock_guard<std::mutex> guard (logs[tamsel].lock);
        EXPECT_EQ (logs[tamsel].codes.back(), 3);
        const auto& s = logs[tamsel].statuses;
        ASSERT_GE (s.size(), 2u);
        EXPECT_LT (s.front(), 1000) << "read when each report arrives, so possibly past 0";
        EXPECT_EQ (s.back(), 1000);
        // Reports may read the same or a later status than their own, but never an earlier one, so
        // the order is tested and not the exact values.
        EXPECT_TRUE (std::is_sorted (s.begin(), s.end()));
    }
    EXPECT_EQ (hexBytes (card (tamsel)["ui"])[62], 0);

    // Again, ended by the client with an error.
    client ("set", "tamsel", "pace", "10000");
    check ("731");
    // The finished upgrade left 22 codes in the log, and the new offer's 6 makes 23.
    waitForCodes (tamsel, 23);
    entry<getUIParaFn> (tamsel, "getUIPara") (ui.data());
    ui[62] = 2;
    clearLog (tamsel);
    entry<SendUIParaFn> (tamsel, "SendUIPara") (ui.data());
    // The first report must be logged before the failure is sent; otherwise its query could
    // already read 2000 and not 0.
    waitForCodes (tamsel, 1);
    client ("progress", "tamsel", "fail");
    EXPECT_EQ (waitForCodes (tamsel, 3), (std::vector<int>{5, 5, 3}));
    {
        std::lock_guard<std::mutex> guard (logs[tamsel].lock);
        // 2000 is the status of a failed job, as 1000 is that of a completed one.
        EXPECT_EQ (logs[tamsel].statuses, (std::vector<int>{0, 2000}));
    }

    // Unplugging during an upgrade stops it.
    check ("731");
    // The log holds 5, 5, 3 from the failed run, so the fourth code is the new offer's.
    waitForCodes (tamsel, 4);
    entry<getUIParaFn> (tamsel, "getUIPara") (ui.data());
    ui[62] = 2;
    entry<SendUIParaFn> (tamsel, "SendUIPara") (ui.data());
    EXPECT_EQ (card (tamsel)["update"]["job"].toString(), "upgrade");
    client ("unplug", "tamsel");
    EXPECT_EQ (card (tamsel)["update"]["job"].toString(), "none");
}

TEST_F (SimLibraryTest, CompletedUpgradeMayReplugWithTheNewVersion)
{
    attach (marrow);
    client ("plug", "marrow", "--software", "1.1.0");
    waitForCodes (marrow, 3);
    client ("set", "marrow", "replug", "on");
    client ("set", "marrow", "pace", "100000");
    client ("offer", "marrow", "731", "1.1.6");
    entry<checkSpecUpdateFn> (marrow, "checkSpecUpdate") ("731");
    // Three codes from plugging and then the 6 for the offer.
    waitForCodes (marrow, 4);
    std::array<unsigned char, 199> ui{};
    entry<getUIParaFn> (marrow, "getUIPara") (ui.data());
    // Marrow has its trigger byte at 54, where tamsel has it at 62.
    ASSERT_EQ (ui[54], 1);
    ui[54] = 2;
    clearLog (marrow);
    entry<SendUIParaFn> (marrow, "SendUIPara") (ui.data());
    waitForCodes (marrow, 1);
    client ("progress", "marrow", "finish");
    // The first and the final report, then the card leaves (1) and returns with the usual 2, 3,
    // 11. No separate 3 for the trigger byte comes in between, unlike the upgrade without a
    // replug.
    EXPECT_EQ (waitForCodes (marrow, 6), (std::vector<int>{5, 5, 1, 2, 3, 11}));
    std::array<unsigned char, 250> info{};
    entry<getDeviceInfoFn> (marrow, "getDeviceInfo") (info.data());
    EXPECT_STREQ (reinterpret_cast<const char*> (&info[100]), "1.1.6");
}

TEST_F (SimLibraryTest, EffectUploadReportsProgressAndRecordsTheFile)
{
    attach (verin);
    client ("plug", "verin");
    waitForCodes (verin, 3);
    client ("set", "verin", "pace", "5");
    clearLog (verin);

    const auto file = juce::File (SORELL_TEST_ARTIFACTS_DIR).getChildFile ("upload-音效.bin");
    juce::MemoryBlock data;
    // Appends one byte of the counter at a time; on a little-endian machine this is its low byte,
    // so the content runs from 0 to 255 over and over.
    for (int i = 0; i < 5000; ++i)
        data.append (&i, 1);
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    // The library takes the path in the ANSI encoding, and the file name has non-ASCII characters
    // so that the conversion is exercised.
    const auto path = AnsiText::fromString (file.getFullPathName());
    auto upload = entry<updateTexiaoFn> (verin, "updateTexiao");

    // The result is 1 for an accepted upload, otherwise negative: -3 for the slot, -2 for a file
    // that is not there, -4 while a job runs. The refused calls come first and must not start a
    // job.
    EXPECT_EQ (upload (7, path.c_str()), -3) << "Verin has six slots";
    EXPECT_EQ (upload (2, (path + ".missing").c_str()), -2);
    ASSERT_EQ (upload (2, path.c_str()), 1);
    // An upload ends with its 21st report; no trigger byte is reported afterwards as with an
    // upgrade.
    ASSERT_TRUE (MessageWait ([] { return codesAfter (verin, 0).size() >= 21; }));
    {
        std::lock_guard<std::mutex> guard (logs[verin].lock);
        // Each report's status is read when it arrives, by which time the card may be further.
        const auto& s = logs[verin].statuses;
        EXPECT_TRUE (std::is_sorted (s.begin(), s.end()));
        EXPECT_EQ (s.back(), 1000);
    }
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256 (static_cast<const uint8_t*> (data.getData()), data.getSize(), digest);
    const auto upload0 = card (verin)["upload"];
    EXPECT_EQ (static_cast<int> (upload0["slot"]), 2);
    EXPECT_EQ (upload0["path"].toString(), file.getFullPathName());
    EXPECT_EQ (static_cast<int> (upload0["size"]), 5000);
    // A group size of 0 makes the hex text unbroken, as the daemon writes it.
    EXPECT_EQ (upload0["sha256"].toString(), juce::String::toHexString (digest, sizeof (digest), 0));

    client ("set", "verin", "pace", "100000");
    clearLog (verin);
    // Slot 6 is the highest accepted. The large pace keeps this job running while the second
    // upload is tried.
    ASSERT_EQ (upload (6, path.c_str()), 1);
    EXPECT_EQ (upload (1, path.c_str()), -4) << "one job at a time";
    // As with the upgrade, the first status must be read as 0 before the client makes the job
    // fail.
    waitForCodes (verin, 1);
    client ("progress", "verin", "fail");
    waitForCodes (verin, 2);
    // Held until the test ends, so no helper that locks this log may be called after it.
    std::lock_guard<std::mutex> guard (logs[verin].lock);
    EXPECT_EQ (logs[verin].statuses, (std::vector<int>{0, 2000}));
}

TEST_F (SimLibraryTest, LibraryWorksWithoutDaemonAndFindsOneStartedLater)
{
    attach (tamsel);
    client ("plug", "tamsel");
    waitForCodes (tamsel, 3);
    clearLog (tamsel);
    daemon().stop();
    EXPECT_EQ (waitForCodes (tamsel, 1), std::vector<int>{1}) << "a vanished daemon takes its card";

    std::array<unsigned char, 250> info{};
    // A known pattern, so that a failed call which still wrote to the buffer would be noticed.
    info.fill (0x5A);
    EXPECT_NE (entry<getDeviceInfoFn> (tamsel, "getDeviceInfo") (info.data()), 0);
    EXPECT_EQ (info[0], 0x5A) << "a failed read leaves the buffer alone";

    // The library is not bound again: it has to find the new daemon itself, and the codes awaited
    // below show that it did.
    ASSERT_TRUE (daemon().start());
    clearLog (tamsel);
    client ("plug", "tamsel", "--model", "TamselX");
    EXPECT_EQ (waitForCodes (tamsel, 3), (std::vector<int>{2, 3, 11}));
    ASSERT_EQ (entry<getDeviceInfoFn> (tamsel, "getDeviceInfo") (info.data()), 0);
    EXPECT_STREQ (reinterpret_cast<const char*> (&info[50]), "TamselX");
}
