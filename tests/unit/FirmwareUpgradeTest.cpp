// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/FirmwareUpgrade.h"
#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "platform/AnsiText.h"
#include "platform/Utf8.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "unit/HidCtrlFake.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Position in the UI block of the byte that carries the upgrade handshake. The card's block gets 1
// there with an offer, a reread brings it into the page's block, and a confirmed start changes it
// to 2, which goes out as one send. The tests follow the flow along that path by setting the fake
// card, reporting an event and then looking at texts, buttons and sends.
constexpr size_t trigger = 62;

// A page in miniature: its UI block, the sends it made and its open replacement window.
struct FakeHost : FirmwareUpgrade::Host
{
    std::array<uint8_t, 207> ui{};
    // Whole-block snapshots, one for each change, so a test can check both how many sends were
    // made and what a given send carried.
    std::vector<std::array<uint8_t, 207>> sends;
    int rereads = 0;
    juce::MessageListener* window = nullptr;
    HidCtrlFake* card = nullptr;

    uint8_t uiByte (size_t index) const override { return ui[index]; }
    // Writing the value that is already there sends nothing, so an entry in sends stands for a
    // real change of the block.
    void changeUiByte (size_t index, uint8_t value) override
    {
        auto copy = ui;
        copy[index] = value;
        if (copy == ui)
            return;
        ui = copy;
        sends.push_back (ui);
    }
    // Copies the card's block over the page's without recording a send. The card pointer must be
    // set before this is called, which build() does.
    void rereadUiBlock() override
    {
        ++rereads;
        std::memcpy (ui.data(), card->ui.data(), ui.size());
    }
    juce::String softwareVersion() const override { return "1.2.0"; }
    juce::MessageListener* replacementWindow() const override { return window; }
};

// Stands in for an open replacement window and keeps the text and value of the panel messages
// posted to it; messages of another type are ignored.
struct WindowInbox : juce::MessageListener
{
    std::vector<std::pair<juce::String, int>> received;
    void handleMessage (const juce::Message& m) override
    {
        if (auto* msg = dynamic_cast<const PanelMessage*> (&m))
            received.emplace_back (msg->getText(), msg->getValue());
    }
};

// Members are destroyed in reverse order, so the flow goes first, while the library, host and
// dialogs it was used with still exist.
struct FirmwareFixture : ::testing::Test
{
    HidCtrlFake card;
    HidCtrlLibrary library = card.library();
    FakeHost host;
    ScopedRecordingDialogs dialogs;
    std::unique_ptr<FirmwareUpgrade> flow;

    void build()
    {
        // Set before the flow exists, because the flow asks the host for a reread as soon as an
        // offer is reported.
        host.card = &card;
        flow = std::make_unique<FirmwareUpgrade> (library, host, FirmwareUpgrade::Differences{trigger});
    }

    void SetUp() override { build(); }

    // Fills in the card's side first and reports afterwards: updateFound() reads the version, the
    // description and the trigger byte from what the card holds at that moment.
    void offer (const char* version, const char* description)
    {
        card.newVersion = AnsiText::fromString (utf8 (version));
        card.description = AnsiText::fromString (utf8 (description));
        card.ui[trigger] = 1;
        flow->updateFound();
    }

    // The status is placed in the card and the event carries no value, so the flow has to fetch
    // the number itself.
    void progress (int status)
    {
        card.status = status;
        flow->progressReported();
    }
};

TEST_F (FirmwareFixture, CheckNeedsACodeAndPassesItAsGbk)
{
    flow->getCheckButton().triggerClick();
    // triggerClick() posts the click instead of running it, so the messages must be pumped before
    // the result can be checked.
    MessagePump::flush (5);
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].text, utf8 ("请输入升级码!"));
    EXPECT_EQ (dialogs->shown[0].title, utf8 ("提示"));
    // An empty code stops at the dialog and does not reach the card.
    EXPECT_TRUE (card.checks.empty());

    flow->getCodeEditor().setText (utf8 ("升级731"));
    flow->getCheckButton().triggerClick();
    MessagePump::flush (5);
    ASSERT_EQ (card.checks.size(), 1u);
    EXPECT_EQ (card.checks[0], AnsiText::fromString (utf8 ("升级731")));
    ASSERT_EQ (dialogs->shown.size(), 2u);
    EXPECT_EQ (dialogs->shown[1].text,
               utf8 ("正在查询可升级的固件，请查看升级按钮的状态，有新的版本，升级按钮会变成可按状态"));
}

// The limit counts UTF-8 bytes before the conversion, not characters and not converted bytes. A
// three-byte character that would cross byte 79 is dropped whole: "xx" plus 26 such characters is
// 80 bytes, so 25 of them stay and 77 bytes are converted.
TEST (UpgradeCode, IsCutAt79Utf8BytesOnACharacterBoundaryThenConverted)
{
    struct Case
    {
        juce::String code;
        juce::String kept;
    };
    const juce::String ascii79 = juce::String::repeatedString ("a", 79);
    const juce::String han26 = juce::String::repeatedString (utf8 ("码"), 26); // 78 UTF-8 bytes
    const Case cases[] = {
        {"731", "731"},
        {ascii79, ascii79},
        {ascii79 + "b", ascii79},
        {han26, han26},
        {han26 + utf8 ("码"), han26},                        // 81 bytes: the 27th character does not fit
        {han26 + "x" + utf8 ("码"), han26 + "x"},            // 79 bytes exactly, then a cut character
        {"xx" + han26, "xx" + han26.dropLastCharacters (1)}, // 80 bytes: byte 79 is inside the last one
    };
    for (const auto& c : cases)
    {
        const auto bytes = FirmwareUpgrade::upgradeCodeBytes (c.code);
        const auto expected = AnsiText::fromString (c.kept);
        // Building the string from the pointer stops at the first zero, so this compares the
        // terminated text and leaves out the padding behind it.
        EXPECT_EQ (std::string (bytes.data()), expected) << c.code;
        EXPECT_EQ (bytes.back(), 0);
    }
}

TEST_F (FirmwareFixture, OfferEnablesStartAndConfirmationSendsTheTrigger)
{
    EXPECT_FALSE (flow->getStartButton().isEnabled());
    offer ("1.3.0", "修复回声");
    EXPECT_TRUE (flow->getStartButton().isEnabled());
    EXPECT_EQ (flow->getNewVersionText(), "1.3.0");
    EXPECT_EQ (flow->getDescriptionText(), utf8 ("修复回声"));
    EXPECT_EQ (host.rereads, 1);
    EXPECT_EQ (host.ui[trigger], 1) << "the offer's trigger is read without a refresh";
    EXPECT_EQ (flow->getProgressText(), utf8 ("等待升级"));

    // The dialog is answered with a refusal first: the offer must survive it, so that the same
    // button can be pressed again below.
    dialogs->confirmAnswers = {false};
    flow->getStartButton().triggerClick();
    MessagePump::flush (5);
    EXPECT_TRUE (host.sends.empty());
    EXPECT_TRUE (flow->getStartButton().isEnabled());
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].kind, "confirm");
    EXPECT_EQ (dialogs->shown[0].text, utf8 ("原始版本:1.2.0，将要升级到版本:1.3.0\n本次升级内容:修复回声"));

    dialogs->confirmAnswers = {true};
    flow->getStartButton().triggerClick();
    MessagePump::flush (5);
    ASSERT_EQ (host.sends.size(), 1u);
    // The value 2 replaces the offer's 1 in the block that is sent, and the button is disabled
    // from then on so that the start is not repeated.
    EXPECT_EQ (host.sends[0][trigger], 2);
    EXPECT_FALSE (flow->getStartButton().isEnabled());
}

TEST_F (FirmwareFixture, ConfirmationWithoutTheCardsOfferSendsNothing)
{
    offer ("1.3.0", "x");
    // Clears the offer in the page's block after it was shown. Even a confirmed start must find
    // the trigger there before it sends; otherwise the button stays enabled.
    host.ui[trigger] = 0;
    dialogs->confirmAnswers = {true};
    flow->getStartButton().triggerClick();
    MessagePump::flush (5);
    EXPECT_TRUE (host.sends.empty());
    EXPECT_TRUE (flow->getStartButton().isEnabled());
}

TEST (FirmwareProgress, TextsForEachStatus)
{
    // Status is in tenths of a percent, so 147 reads 14.7% and 500 drops its zero decimal to read
    // 50%. Zero is the erase step, 999 already counts as finished and 2000 is the failure code.
    const std::pair<int, const char*> cases[] = {
        {0, "擦除设备程序"}, {5, "0.5%"},         {147, "14.7%"},       {500, "50%"},
        {998, "99.8%"},      {999, "升级完成！"}, {1000, "升级完成！"}, {2000, "升级出错，请拔插声卡再升级！"},
    };
    for (const auto& [status, text] : cases)
        EXPECT_EQ (FirmwareUpgrade::textForStatus (status), utf8 (text)) << status;
}

TEST_F (FirmwareFixture, ProgressFillsTheBarAndTheEndClearsTheCode)
{
    offer ("1.3.0", "x");
    flow->getCodeEditor().setText ("731");
    progress (147);
    EXPECT_EQ (flow->getProgressText(), "14.7%");
    EXPECT_DOUBLE_EQ (flow->getProgress(), 0.147);
    // No start was confirmed here, the progress simply arrived, so the button keeps the state the
    // offer gave it until the end status disables it.
    EXPECT_TRUE (flow->getStartButton().isEnabled());

    progress (1000);
    EXPECT_EQ (flow->getProgressText(), utf8 ("升级完成！"));
    EXPECT_DOUBLE_EQ (flow->getProgress(), 1.0);
    EXPECT_FALSE (flow->getStartButton().isEnabled());
    EXPECT_TRUE (flow->getCodeEditor().isEmpty());
}

TEST_F (FirmwareFixture, FailureStatusIsAnErrorOnlyWhileAnUpgradeRuns)
{
    offer ("1.3.0", "x");
    // No status has put the flow into the upgrading state yet, so a failure code only blanks the
    // text and the bar.
    progress (2000);
    EXPECT_EQ (flow->getProgressText(), "");
    EXPECT_DOUBLE_EQ (flow->getProgress(), 0.0);
    EXPECT_TRUE (flow->getStartButton().isEnabled()) << "the offer stands";

    progress (0); // erasing: the upgrade runs from its first status
    flow->getCodeEditor().setText ("731");
    progress (2000);
    EXPECT_EQ (flow->getProgressText(), utf8 ("升级出错，请拔插声卡再升级！"));
    // The bar is filled on failure as well as on success, so the text is what tells the two
    // endings apart.
    EXPECT_DOUBLE_EQ (flow->getProgress(), 1.0);
    EXPECT_FALSE (flow->getStartButton().isEnabled());
    EXPECT_TRUE (flow->getCodeEditor().isEmpty());

    progress (2000);
    EXPECT_EQ (flow->getProgressText(), "") << "the error clears the upgrading state";
}

TEST_F (FirmwareFixture, OpenReplacementWindowTakesTheProgress)
{
    WindowInbox window;
    host.window = &window;
    // With a window open and no upgrade running, the raw status is posted on to the window and the
    // page's own text and bar stay as they were.
    progress (450);
    MessagePump::flush (5);
    ASSERT_EQ (window.received.size(), 1u);
    EXPECT_EQ (window.received[0].first, "hard_have_new_process");
    EXPECT_EQ (window.received[0].second, 450);
    EXPECT_EQ (flow->getProgressText(), utf8 ("等待升级"));
    EXPECT_DOUBLE_EQ (flow->getProgress(), 0.0);
}

// The replacement window reads the same progress events as the upgrade: while an upgrade
// runs, no replacement may start, and the upgrade's progress stays on the page.
TEST_F (FirmwareFixture, AnUpgradeUnderWayKeepsItsProgressAndRefusesAReplacement)
{
    EXPECT_FALSE (flow->refusesReplacement());
    EXPECT_TRUE (dialogs->shown.empty());

    offer ("1.3.0", "x");
    dialogs->confirmAnswers = {true};
    flow->getStartButton().triggerClick();
    MessagePump::flush (5);
    ASSERT_TRUE (flow->isUpgrading());
    // Drops the start confirmation from the record so that the count below covers the refusal
    // alone.
    dialogs->shown.clear();
    EXPECT_TRUE (flow->refusesReplacement());
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].title, utf8 ("提示"));
    EXPECT_EQ (dialogs->shown[0].text, utf8 ("正在升级固件，请等升级完成后再替换特效！"));

    WindowInbox window;
    host.window = &window;
    // The same status went to the window in the idle case; the running upgrade now keeps it, and
    // 450 shows as 45%.
    progress (450);
    MessagePump::flush (5);
    EXPECT_TRUE (window.received.empty());
    EXPECT_EQ (flow->getProgressText(), "45%");

    progress (UpgradeStatus::full);
    EXPECT_EQ (flow->getProgressText(), utf8 ("升级完成！"));
    EXPECT_FALSE (flow->refusesReplacement()) << "once the upgrade has ended";
}

TEST_F (FirmwareFixture, CardPresentAndGoneReset)
{
    offer ("1.3.0", "x");
    progress (500);
    flow->getCodeEditor().setText ("731");
    // A present card resets the progress and the typed code but keeps the offer, whereas a gone
    // card also clears the version text and disables the start button.
    flow->cardPresent();
    EXPECT_EQ (flow->getProgressText(), utf8 ("等待升级"));
    EXPECT_DOUBLE_EQ (flow->getProgress(), 0.0);
    EXPECT_TRUE (flow->getCodeEditor().isEmpty());
    EXPECT_TRUE (flow->getStartButton().isEnabled()) << "only a gone card withdraws the offer";

    flow->cardGone();
    EXPECT_FALSE (flow->getStartButton().isEnabled());
    EXPECT_TRUE (flow->getNewVersionText().isEmpty());
}
} // namespace
