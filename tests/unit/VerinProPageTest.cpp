// SPDX-License-Identifier: GPL-3.0-or-later
// The VerinPro page against a card in memory: what each control sends, the send pass and its
// pauses, the version rules, the effect list, scenes, custom keys and the phone mode.
#include "device/PanelMessage.h"
#include "panels/bound/SendPass.h"
#include "panels/hardware/VerinProHardware.h"
#include "platform/AnsiText.h"
#include "platform/SettingFolder.h"
#include "platform/Utf8.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetNameDialog.h"
#include "replace/ReplacementWindow.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "unit/HidCtrlFake.h"
#include "unit/PresetTestData.h"

#include <gtest/gtest.h>

namespace
{
using Strings = std::vector<std::string>;

// Makes one part of a pass: a function that returns the send to make, or an empty one when its
// block has not changed. The list is captured by reference and the name as a pointer, so both must
// outlive the sends still waiting.
SendPass::Part part (Strings& sent, const char* name, bool changed)
{
    return [&sent, name, changed]() -> SendPass::Send
    {
        if (!changed)
            return {};
        return [&sent, name] { sent.push_back (name); };
    };
}

TEST (SendPass, ChangedBlocksGoInOrderWhileTheMessageThreadRunsOn)
{
    SendPass pass (SendPass::defaultPauseMs);
    Strings sent;
    // Three of the five parts have something to send. The unchanged "echo" and "reverb" must leave
    // no trace in the list.
    pass.run ({part (sent, "user", true), part (sent, "echo", false), part (sent, "mic", true),
               part (sent, "reverb", false), part (sent, "ui", true)});
    // The first send is made at once; the pauses before the others run on a timer, so the
    // message posted now is handled before the next send.
    EXPECT_EQ (sent, Strings{"user"});
    juce::MessageManager::callAsync ([&] { sent.push_back ("other message"); });
    // A pass started while one pauses queues behind it.
    pass.run ({part (sent, "next pass", true)});
    // The pauses run on a timer of the message thread, so the test has to keep the message loop
    // going; a plain sleep would hold back the very sends it waits for.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return pass.isIdle(); }));
    // The order shows the rules together: "user" went out inside run(), the posted message got in
    // during the first pause, and the second pass waited until "ui" had ended the first.
    EXPECT_EQ (sent, (Strings{"user", "other message", "mic", "ui", "next pass"}));

    // With nothing to send no pause is started, so the pass is idle as soon as run() returns and
    // no messages need to be pumped.
    pass.run ({part (sent, "unchanged", false)});
    EXPECT_TRUE (pass.isIdle());
}

TEST (SendPass, CancelDropsTheSendsStillWaiting)
{
    SendPass pass (SendPass::defaultPauseMs);
    Strings sent;
    // "ui" goes out inside run() and "echo" waits for its pause, so the cancel that follows can
    // take back "echo" but not "ui".
    pass.run ({part (sent, "ui", true), part (sent, "echo", true)});
    pass.cancel();
    EXPECT_TRUE (pass.isIdle());
    // A cancelled pass can be used again. It is idle, so "after" is sent at once and the check
    // needs no waiting.
    pass.run ({part (sent, "after", true)});
    EXPECT_EQ (sent, (Strings{"ui", "after"}));
}

// One card as it describes itself, followed by what the version rules must make of it. The last
// three fields say where its presets come from: the online list, the list file on disk and the
// built-in factory set.
struct VersionCase
{
    const char* model;
    const char* software;
    const char* hardware;
    bool ai, phone;
    int scenes; // how many of the five scenes are offered
    bool shiftedLabels, practice, enhancedNoise;
    const char* path;
    const char* listFile;
    bool factory;
};

// The rows stand on both sides of each limit. Software 1.1.3, 1.1.4 and 1.1.5 offer 0, 3 and 5
// scenes. Hardware 3.0.5 and 3.1.0 share the v310 list, while 3.1.1 moves on to v320. VerinAI and
// VerinAIM, both at 1.0.0, show that the model can decide where the numbers are the same.
TEST (VersionState, RulesOfTheCardsGeneration)
{
    const VersionCase cases[] = {
        {"VerinPro", "1.1.3", "3.0.0", false, false, 0, false, false, false, "/BrivelUploadFile/VerinPro/list.xml",
         "\\setting\\list.xml", true},
        {"VerinPro", "1.1.4", "2.0.0", false, false, 3, false, false, true, "/BrivelUploadFile/VerinPro/list.xml",
         "\\setting\\list.xml", true},
        {"VerinPro", "1.1.5", "2.0.1", false, false, 5, false, true, true, "/BrivelUploadFile/VerinPro/list.xml",
         "\\setting\\list.xml", true},
        {"VerinPro", "1.1.5", "3.0.5", false, false, 5, false, true, true, "/BrivelUploadFile/VerinPro/list_v310.xml",
         "\\setting\\list_new.xml", false},
        {"VerinPro", "1.1.5", "3.1.0", false, false, 5, false, true, true, "/BrivelUploadFile/VerinPro/list_v310.xml",
         "\\setting\\list_new.xml", false},
        {"VerinPro", "1.1.5", "3.1.1", false, false, 5, true, true, true, "/BrivelUploadFile/VerinPro/list_v320.xml",
         "\\setting\\list_new_v320.xml", false},
        {"VerinAI", "1.0.0", "1.0.0", true, false, 5, true, false, false, "/BrivelUploadFile/VerinPro/list_v320.xml",
         "\\setting\\list_new_v320.xml", false},
        {"VerinAIM", "1.0.0", "1.0.0", false, true, 0, false, false, false, "/BrivelUploadFile/VerinPro/list.xml",
         "\\setting\\list.xml", true},
        {"VerinProM", "1.1.5", "3.1.1", false, true, 5, true, true, true, "/BrivelUploadFile/VerinPro/list_v320.xml",
         "\\setting\\list_new_v320.xml", false},
        {"default", "", "", false, false, 0, false, false, false, "/BrivelUploadFile/VerinPro/list.xml",
         "\\setting\\list.xml", true},
    };
    for (const auto& c : cases)
    {
        const auto v = VersionState::from ({c.model, c.software, c.hardware});
        // Names the row in a failure, since the loop runs the same checks for each card.
        const auto what = std::string (c.model) + " " + c.software + " " + c.hardware;
        EXPECT_EQ (v.ai, c.ai) << what;
        EXPECT_EQ (v.isPhoneInterface(), c.phone) << what;
        // Counts the scenes offered out of the five. The count alone does not say which ones they
        // are; the page's scene test checks that.
        int scenes = 0;
        for (int n = 1; n <= 5; ++n)
            scenes += v.showsScene (n) ? 1 : 0;
        EXPECT_EQ (scenes, c.scenes) << what;
        EXPECT_EQ (v.usesShiftedSceneLabels(), c.shiftedLabels) << what;
        EXPECT_EQ (v.showsPracticeSensitivity(), c.practice) << what;
        EXPECT_EQ (v.showsEnhancedNoiseReduction(), c.enhancedNoise) << what;
        EXPECT_STREQ (v.onlineListPath(), c.path) << what;
        EXPECT_EQ (v.presetFiles().listFile(), c.listFile) << what;
        EXPECT_EQ (v.presetFiles().offersFactoryPresets(), c.factory) << what;
    }
    // The three places are joined as digits, 1 * 100 + 1 * 10 + 5, so that versions can be
    // compared as plain numbers.
    EXPECT_EQ (VersionState::versionNumber ("1.1.5"), 115);
    EXPECT_EQ (VersionState::versionNumber ("3.0.0"), 300);
    EXPECT_EQ (VersionState::versionNumber ("3.x"), 300) << "a place without a digit counts 0";
    // A state that has seen no card counts as hardware 1.0.0 and so falls under the rules of the
    // oldest generation.
    EXPECT_EQ (VersionState().hardware, 100) << "before any device info";
}

// The limits fit a count in which a Chinese character takes two places and a letter one, with 20
// allowed. Ten characters make 20 and pass; the same ten with an "a" make 21 and are refused, as
// are 21 letters.
TEST (EffectNaming, NameLimits)
{
    const struct
    {
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"   ", "请输入一个效果的名字"},
        {"一二三四五六七八九十", ""},
        {"一二三四五六七八九十a", "效果的名字超过了10个汉字，或者20个字母"},
        {"abcdefghijklmnopqrst", ""},
        {"abcdefghijklmnopqrstu", "效果的名字超过了10个汉字，或者20个字母"},
        {"  清唱  ", ""},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八", "效果的名字超过了10个汉字，或者20个字母"},
    };
    // An empty refusal means the name is accepted. The caller trims first, so three spaces arrive
    // as an empty name and get the request to type one.
    for (const auto& c : cases)
        EXPECT_EQ (PresetNameEditor::refusalFor (utf8 (c.typed).trim()), utf8 (c.refusal)) << c.typed;
}

TEST (EffectNaming, ConfirmedNameIsTrimmedAndGivenInGbkAndCloseGivesNothing)
{
    ScopedRecordingDialogs dialogs;
    PresetNameEditor::NameBuffer buffer;
    // Filled with a character other than zero, so that the end of the string checked below must
    // have been written by the dialog.
    buffer.fill ('x');
    PresetNameDialog window (buffer);
    auto& content = window.getContent();

    content.getEditor().setText (utf8 ("   "));
    // A triggered click is delivered as a message, so its effect can be checked only after the
    // loop has run.
    content.getOkButton().triggerClick();
    MessagePump::flush (5);
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].text, utf8 ("请输入一个效果的名字"));
    // A refused name leaves no result behind, and the same dialog goes on to take a better one.
    EXPECT_TRUE (window.getResultName().isEmpty());

    content.getEditor().setText (utf8 ("  清唱 "));
    content.getOkButton().triggerClick();
    MessagePump::flush (5);
    EXPECT_EQ (window.getResultName(), utf8 ("清唱"));
    // The buffer is read up to its first zero. Each of the two characters takes two bytes in GBK,
    // so four bytes and then the zero are expected, with none of the spaces typed around the name.
    EXPECT_EQ (std::string (buffer.data()), "\xC7\xE5\xB3\xAA") << "清唱 in GBK, zero-terminated";

    // This dialog gets the buffer that still holds the name confirmed before; its own result must
    // nevertheless be empty, because closing confirms nothing.
    PresetNameDialog closed (buffer);
    closed.getContent().getEditor().setText ("typed but not confirmed");
    closed.closeButtonPressed();
    EXPECT_TRUE (closed.getResultName().isEmpty());
}

// The name box has the keys: Return there presses "确定", Escape closes the dialog.
TEST (EffectNaming, ReturnConfirmsAndEscapeCloses)
{
    ScopedRecordingDialogs dialogs;
    // Counts how often the dialog is closed and passes each call on, so the real closing still
    // takes place.
    struct Dialog : PresetNameDialog
    {
        using PresetNameDialog::PresetNameDialog;
        void closeButtonPressed() override
        {
            ++closes;
            PresetNameDialog::closeButtonPressed();
        }
        int closes = 0;
    };
    PresetNameEditor::NameBuffer buffer{};

    Dialog confirmed (buffer);
    auto& editor = confirmed.getContent().getEditor();
    editor.setText (utf8 (" 清唱"));
    // The key is handed straight to the box, so the test needs no window with the keyboard focus.
    // True means the box used the key up.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    MessagePump::flush (5); // the box hands its keys on as messages
    EXPECT_EQ (confirmed.getResultName(), utf8 ("清唱"));
    // Return has to confirm without also going through the close path, which would give up the
    // name.
    EXPECT_EQ (confirmed.closes, 0);

    Dialog cancelled (buffer);
    cancelled.getContent().getEditor().setText ("typed");
    EXPECT_TRUE (cancelled.getContent().getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    MessagePump::flush (5);
    EXPECT_EQ (cancelled.closes, 1);
    EXPECT_TRUE (cancelled.getResultName().isEmpty());
    EXPECT_TRUE (dialogs->shown.empty());
}

class VerinProPage : public ::testing::Test
{
protected:
    // Each test gets a scratch folder named after itself, so saved files do not pass from one test
    // to another. The override is set before the page is created, which keeps the page away from
    // the real setting folder from its start.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = PresetTestData::scratchFolder (std::string ("verinpro-") + info->name());
        SettingFolder::overrideForTests (juce::File (folder.string()));
        page = CardPage::create<VerinProHardware> (fake.library());
    }

    void TearDown() override
    {
        // The page goes first, while the folder override is still in force.
        page.reset();
        SettingFolder::overrideForTests ({});
    }

    void fire (int8_t code)
    {
        fake.event (code);
        MessagePump::flush (5);
    }

    // The card reported the way the library does at plug-in.
    void plug (const std::string& model, const std::string& software, const std::string& hardware)
    {
        // The description has to be in place before the events, because the page looks the card up
        // when they arrive.
        fake.describe (model, software, hardware);
        for (const int8_t code : {2, 3, 11, 14})
            fire (code);
    }

    void clickNow (juce::Button& button)
    {
        button.triggerClick();
        MessagePump::flush (5);
    }

    // Waits until the page's pass has made every send it queued.
    bool passDone()
    {
        // Gives false when the wait runs out, so callers assert it before they look at what was
        // sent.
        return MessagePump::runUntil ([this] { return page->getBlocks().sendPass().isIdle(); });
    }

    // Gives each item as its id, a space and its text, such as "1 清唱", so one comparison covers
    // ids, names and order.
    Strings boxItems()
    {
        Strings items;
        auto& box = page->getEffectList().getBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            items.push_back ((juce::String (box.getItemId (i)) + " " + box.getItemText (i)).toStdString());
        return items;
    }

    std::filesystem::path folder;
    // Made with the block sizes of this card family. It is declared before the page and therefore
    // destroyed after it, as the page works on its library.
    HidCtrlFake fake{HidCtrl::verinProUiSize, HidCtrl::verinProUserSize};
    ScopedRecordingDialogs dialogs;
    std::unique_ptr<VerinProHardware> page;
    VerinProControls& controls() { return page->getControls(); }
};

TEST_F (VerinProPage, EachControlSendsItsBlockWithOnlyItsByteChanged)
{
    fake.ui[200] = 0x5a; // a byte no control touches
    // Choosing the first channel sends 0. Starting from 2 makes that a change; a block already
    // holding 0 would have nothing to send.
    fake.ui[VerinProBlocks::aiChannelByte] = 2;
    plug ("VerinPro", "1.1.5", "3.1.0");
    ASSERT_TRUE (fake.sends.empty()) << "reading the card sends nothing";

    // The rows run in order on one page and build on each other: "charging off" has something to
    // send only because the row before switched it on. The values also differ in how they come
    // about: the AI channel and enhanced noise send the chosen id less 1, a coefficient sends the
    // id itself, and key index 3 sends 4.
    const struct
    {
        const char* what;
        std::function<void()> act;
        const char* entry;
        size_t byte;
        int value;
    } cases[] = {
        {"charging on", [&] { clickNow (controls().chargingOn); }, "SendUIPara", VerinProBlocks::chargingByte, 1},
        {"charging off", [&] { clickNow (controls().chargingOff); }, "SendUIPara", VerinProBlocks::chargingByte, 0},
        {"AI channel", [&] { controls().aiChannel.setSelectedId (1, juce::sendNotificationSync); }, "SendUIPara",
         VerinProBlocks::aiChannelByte, 0},
        {"custom key 4", [&] { clickNow (controls().customKeys[3]); }, "SendUIPara", VerinProBlocks::customKeyByte, 4},
        {"coefficient 3", [&] { controls().coefficients[3].setSelectedId (11, juce::sendNotificationSync); },
         "SendUserPara", 3, 11},
        {"enhanced noise yes", [&] { controls().enhancedNoise.setSelectedId (2, juce::sendNotificationSync); },
         "SendUserPara", VerinProBlocks::enhancedNoiseByte, 1},
    };
    for (const auto& c : cases)
    {
        fake.sends.clear();
        c.act();
        // The block may go out in a pass, so the row waits for its end before it checks that
        // exactly one entry was called.
        ASSERT_TRUE (passDone());
        ASSERT_EQ (fake.sentEntries(), Strings{c.entry}) << c.what;
        const auto& bytes = fake.sends[0].bytes;
        EXPECT_EQ (bytes[c.byte], c.value) << c.what;
        // The marker was put into the UI block, so a user block is not searched for it.
        if (std::string (c.entry) == "SendUIPara")
        {
            EXPECT_EQ (bytes[200], 0x5a) << c.what;
        }
    }

    fake.sends.clear();
    clickNow (controls().customKeys[3]);
    EXPECT_TRUE (fake.sends.empty()) << "the same key again sends nothing until the card changes the block";
    fire (4);
    clickNow (controls().customKeys[3]);
    EXPECT_TRUE (fake.sends.empty()) << "the card's block already holds key 4";
}

TEST_F (VerinProPage, SampleRateAsksFirstAndARefusalSendsNothing)
{
    plug ("VerinPro", "1.1.5", "3.1.0");
    ASSERT_TRUE (controls().cd.getToggleState());

    // Answers are queued before the click, because the question is asked and answered while the
    // click is being handled.
    dialogs->confirmAnswers = {false};
    clickNow (controls().dvd);
    // A refusal has to put the buttons back as well: the rate on show must go on matching the
    // card, which was told nothing.
    EXPECT_TRUE (controls().cd.getToggleState());
    EXPECT_FALSE (controls().dvd.getToggleState());
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].kind, "confirm");
    EXPECT_TRUE (fake.sends.empty());

    clickNow (controls().cd);
    EXPECT_TRUE (controls().cd.getToggleState()) << "the rate on show stays on";
    EXPECT_EQ (dialogs->shown.size(), 1u) << "and asks nothing";

    dialogs->confirmAnswers = {true};
    clickNow (controls().dvd);
    ASSERT_TRUE (passDone());
    EXPECT_FALSE (controls().cd.getToggleState());
    ASSERT_EQ (fake.sentEntries(), Strings{"SendUIPara"});
    // One agreed change sends the UI block once, with 1 in the rate byte for dvd.
    EXPECT_EQ (fake.sends[0].bytes[VerinProBlocks::rateByte], 1);
    // This notice comes after the question, so it is the last one recorded.
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("切换后请断开声卡与电脑的连接（拔掉USB线）,再重新连上"));
}

TEST_F (VerinProPage, PresetsSendTheirRecordAndAMicrophoneOnlyPresetOnlyItsMicrophoneBlock)
{
    // The card reports the record of the seventh factory preset, yet the list below still opens on
    // item 1: the page does not look for the preset that matches the card.
    const auto& card = FactoryPresets::all()[6].record.bytes();
    fake.record.assign (card.begin(), card.end());
    // A microphone-only preset in the save file: 17 items.
    auto mic = PresetTestData::itemsOf (PresetTestData::sampleRecord (7));
    mic.resize (17);
    PresetTestData::writeFile (folder / "setting" / "save.xml",
                               PresetTestData::fileText ({PresetTestData::categoryText ("话筒", mic)}));
    plug ("VerinPro", "1.1.5", "3.0.0");

    const auto items = boxItems();
    // Ten factory presets take the ids 1 to 10, and the preset from the save file follows them as
    // 11.
    ASSERT_EQ (items.size(), 11u);
    EXPECT_EQ (items[0], "1 " + std::string ("出厂云效果"));
    EXPECT_EQ (items[10], "11 " + std::string ("话筒"));
    EXPECT_EQ (page->getEffectList().getBox().getSelectedId(), 1);

    auto& box = page->getEffectList().getBox();
    // Ids start at 1 and the factory list at 0, so id 3 sends the record at index 2. The send is
    // made while the selection is handled, so there is nothing to wait for.
    box.setSelectedId (3, juce::sendNotificationSync);
    ASSERT_EQ (fake.sentEntries(), Strings{"SendUIParaF10Setting"});
    const auto& factory = FactoryPresets::all()[2].record.bytes();
    EXPECT_EQ (fake.sends[0].bytes, std::vector<uint8_t> (factory.begin(), factory.end()));

    fake.sends.clear();
    box.setSelectedId (11, juce::sendNotificationSync);
    ASSERT_EQ (fake.sentEntries(), Strings{"SendUIParaF10MIC"});
    const auto sample = PresetTestData::sampleRecord (7).bytes();
    // The microphone block is the first 26 bytes of a record, and the preset sends just these.
    // From byte 26 on, the held record must still be that of the factory preset chosen before.
    EXPECT_EQ (fake.sends[0].bytes, std::vector<uint8_t> (sample.begin(), sample.begin() + 26));
    const auto current = page->getBlocks().currentRecord().bytes();
    EXPECT_TRUE (std::equal (current.begin() + 26, current.end(), factory.begin() + 26))
        << "the reverb and echo blocks stay those of the preset before";
}

TEST_F (VerinProPage, TheCardLeavingEmptiesTheListAndACardWithoutPresetsShowsNone)
{
    plug ("VerinPro", "1.1.5", "3.0.0");
    ASSERT_EQ (boxItems().size(), 10u);
    fire (1);
    EXPECT_FALSE (page->isEnabled());
    EXPECT_TRUE (boxItems().empty());
    EXPECT_EQ (page->getEffectList().getBox().getText(), "");
    // The keys were named by the card's UI block; without a card they fall back to the numbered
    // default names 1 to 6.
    for (int key = 0; key < 6; ++key)
        EXPECT_EQ (controls().customKeys[static_cast<size_t> (key)].getButtonText(),
                   utf8 ("自定义") + juce::String (key + 1));

    // A card of a generation without factory presets and without files has nothing to show.
    plug ("VerinPro", "1.1.5", "3.1.0");
    EXPECT_TRUE (boxItems().empty());
    // An id that has no item must be ignored and not used as an index into the empty preset list.
    page->getEffectList().getBox().chooseFromList (4);
    EXPECT_TRUE (fake.sends.empty());
}

TEST_F (VerinProPage, ChoosingTheItemOnShowSendsItAgain)
{
    plug ("VerinPro", "1.1.5", "3.0.0");
    auto& box = page->getEffectList().getBox();
    ASSERT_EQ (box.getSelectedId(), 1) << "the first preset is shown, not sent";
    ASSERT_TRUE (fake.sends.empty());
    const auto& first = FactoryPresets::all()[0].record.bytes();
    const std::vector<uint8_t> expected (first.begin(), first.end());
    for (int time = 0; time < 2; ++time)
    {
        // JUCE's combo box reports no change when the selected id is set again, so the test takes
        // the path of a user's choice from the list, which must send each time.
        box.chooseFromList (1);
        // Built with a count and a value: one entry after the first round, two after the second,
        // so each choice adds exactly one send.
        ASSERT_EQ (fake.sentEntries(), Strings (static_cast<size_t> (time) + 1, "SendUIParaF10Setting")) << time;
        EXPECT_EQ (fake.sends.back().bytes, expected) << time;
    }
    EXPECT_EQ (box.getSelectedId(), 1);
}

TEST_F (VerinProPage, CustomKeyNamesComeFromTheUiBlock)
{
    // Writes one name slot: a length byte first, then the bytes of the name in GBK. The slots lie
    // keyNameStride bytes apart, so key 2 starts at keyNameOffset + 2 * keyNameStride.
    const auto put = [&] (int key, uint8_t length, const std::string& gbk)
    {
        const size_t at = HidCtrl::keyNameOffset + HidCtrl::keyNameStride * static_cast<size_t> (key);
        fake.ui[at] = length;
        std::copy (gbk.begin(), gbk.end(), fake.ui.begin() + static_cast<std::ptrdiff_t> (at + 1));
    };
    put (0, 4, AnsiText::fromString (utf8 ("掌声")));
    put (1, 200, "ABCDEFGHIJ"); // a length above the slot: its ten bytes
    put (2, 0, "");
    // "ab" takes two bytes and each Chinese character two more, so the fifth byte is the first
    // half of 声. The name must end before that half and read "ab笑".
    put (3, 5, "ab" + AnsiText::fromString (utf8 ("笑声"))); // five bytes end inside a character
    plug ("VerinPro", "1.1.5", "3.1.0");
    EXPECT_EQ (controls().customKeys[0].getButtonText(), utf8 ("掌声"));
    EXPECT_EQ (controls().customKeys[1].getButtonText(), "ABCDEFGHIJ");
    EXPECT_EQ (controls().customKeys[2].getButtonText(), "");
    EXPECT_EQ (controls().customKeys[3].getButtonText(), utf8 ("ab笑"));
}

// The labels depend on the card but the numbers sent do not: with shifted labels the first scene
// is called the default one and the fifth button reads 4, which is also the index that goes to the
// card.
TEST_F (VerinProPage, ScenesCallSetEnvWithTheCardsLabels)
{
    plug ("VerinPro", "1.1.5", "3.2.0");
    auto& scenes = page->getScenes();
    EXPECT_EQ (scenes.recallButton (0).getButtonText(), utf8 ("默认场景"));
    EXPECT_EQ (scenes.storeButton (4).getButtonText(), utf8 ("保存场景4"));
    clickNow (scenes.recallButton (0));
    clickNow (scenes.storeButton (4));
    ASSERT_EQ (fake.sentEntries(), (Strings{"SetEnv", "SetEnv"}));
    // The first byte tells recall (1) from store (0), and the second is the index of the scene,
    // counted from 0.
    EXPECT_EQ (fake.sends[0].bytes, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ (fake.sends[1].bytes, (std::vector<uint8_t>{0, 4}));

    // The first card leaves before an older one comes, so the same buttons have to take on the
    // other labels and hide those beyond the third.
    fire (1);
    plug ("VerinPro", "1.1.4", "2.0.0");
    EXPECT_EQ (scenes.recallButton (0).getButtonText(), utf8 ("场景1"));
    for (int n = 0; n < 5; ++n)
    {
        EXPECT_EQ (scenes.recallButton (n).isVisible(), n < 3) << n;
        EXPECT_EQ (scenes.storeButton (n).isVisible(), n < 3) << n;
    }
}

TEST_F (VerinProPage, TabsAndTheAdvancedControlsFollowTheVersions)
{
    EXPECT_FALSE (controls().generalTab.isVisible()) << "no tabs before the card's device info";
    // The software is one step below 1.1.5, so the advanced tab must show the enhanced noise
    // control but not yet the practice coefficient.
    plug ("VerinPro", "1.1.4", "3.1.0");
    EXPECT_TRUE (page->isGeneralTabOn());
    clickNow (controls().advancedTab);
    EXPECT_TRUE (page->isAdvancedTabOn());
    EXPECT_FALSE (page->isGeneralTabOn());
    EXPECT_FALSE (controls().cd.isVisible());
    EXPECT_TRUE (controls().coefficients[6].isVisible());
    EXPECT_FALSE (controls().coefficients[VerinProControls::practiceCoefficient].isVisible()) << "from 1.1.5 on";
    EXPECT_TRUE (controls().enhancedNoise.isVisible()) << "from 1.1.4 on";

    fire (1);
    EXPECT_FALSE (controls().enhancedNoise.isVisible()) << "the card went";
    plug ("VerinPro", "1.1.5", "3.1.0");
    // No tab has been clicked since the card came back, so the advanced tab chosen before it left
    // must still be on for this control to show.
    EXPECT_TRUE (controls().coefficients[VerinProControls::practiceCoefficient].isVisible());
    clickNow (controls().advancedTab);
    EXPECT_TRUE (page->isAdvancedTabOn()) << "a click on the tab that is on keeps it on";
}

TEST_F (VerinProPage, PhoneInterfaceCardsOfferOnlyTheUpgrade)
{
    // This model counts as a phone interface although its version numbers would otherwise offer
    // scenes, practice and enhanced noise; the model must outweigh them.
    plug ("VerinProM", "1.1.5", "3.1.1");
    EXPECT_FALSE (controls().generalTab.isVisible());
    EXPECT_FALSE (page->isGeneralTabOn());
    EXPECT_TRUE (controls().phoneLabel.isVisible());
    EXPECT_TRUE (page->getFirmware().getCheckButton().isVisible());
    EXPECT_TRUE (page->getFirmware().getProgressBar().isVisible());
    // The controls are of different classes, so the list names their common base type. One is
    // taken from each part of the page.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &controls().cd, &controls().customKeys[0], &page->getEffectList().getBox(),
             &page->getScenes().recallButton (0), &controls().coefficients[0]})
        EXPECT_FALSE (c->isVisible()) << c->getComponentID();

    fire (1);
    // The same versions under another model: nothing hidden for the phone interface may stay
    // hidden for the next card.
    plug ("VerinPro", "1.1.5", "3.1.1");
    EXPECT_FALSE (controls().phoneLabel.isVisible());
    EXPECT_TRUE (controls().cd.isVisible());
    EXPECT_TRUE (page->isGeneralTabOn());
}

TEST_F (VerinProPage, StoringTheCardsEffectNamesItAndRefusesWhatTheFilesCouldNotReadBack)
{
    const auto& good = FactoryPresets::all()[0].record.bytes();
    fake.record.assign (good.begin(), good.end());
    // Makes the record one that the preset files could not hold, so that the save has to be
    // refused after the name has been given.
    fake.record[3] = 0; // the first microphone band's type: 4 to 6 only
    plug ("VerinPro", "1.1.5", "3.1.0");

    juce::String name = utf8 ("清唱");
    // Runs in place of the modal loop, while the dialog is open, and its return value ends the
    // dialog. It captures the name by reference, so the name must live as long as the handler is
    // in use.
    dialogs->onModal = [&] (juce::DialogWindow& window)
    {
        auto& content = dynamic_cast<PresetNameDialog&> (window).getContent();
        content.getEditor().setText (name);
        content.getOkButton().triggerClick();
        MessagePump::flush (5);
        return 1;
    };
    const auto saveFile = folder / "setting" / "save_new.xml";
    clickNow (page->getEffectList().getSaveButton());
    // The refusal names the field at fault, and the checks after it make sure that neither the
    // file nor the list has taken the effect.
    EXPECT_TRUE (dialogs->shown.back().text.contains ("mic:modeEQ0:eqType")) << dialogs->shown.back().text;
    EXPECT_FALSE (std::filesystem::exists (saveFile));
    EXPECT_EQ (page->getPresets().savedCount(), 0u);

    fake.record[3] = 4;
    // The page holds the record it last read; without this event the corrected byte would not
    // reach it and the second save would be refused too.
    fire (14);
    clickNow (page->getEffectList().getSaveButton());
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("保存成功!"));
    ASSERT_TRUE (std::filesystem::exists (saveFile));
    // This hardware offers no factory presets, so the first saved effect gets id 1.
    EXPECT_EQ (boxItems(), Strings{"1 清唱"});
    EXPECT_EQ (page->getPresets().savedList()[0].record.bytes(), good);

    // The dialog itself is recorded among the things shown. Closing it may add that one entry and
    // no message about a result.
    const auto shownBefore = dialogs->shown.size();
    dialogs->onModal = [] (juce::DialogWindow& window)
    {
        dynamic_cast<PresetNameDialog&> (window).closeButtonPressed();
        return 1;
    };
    clickNow (page->getEffectList().getSaveButton());
    EXPECT_EQ (dialogs->shown.size(), shownBefore + 1) << "the dialog only: a closed dialog stores nothing";
    EXPECT_EQ (page->getPresets().savedCount(), 1u);
}

TEST_F (VerinProPage, SavedListStopsAtItsLimit)
{
    std::vector<std::string> categories;
    // One short of the limit of 1024, so the first save below just fits and the second must be
    // refused. The effects get different names and records.
    for (int i = 0; i < 1023; ++i)
        categories.push_back (PresetTestData::categoryText (
            "p" + std::to_string (i), PresetTestData::itemsOf (PresetTestData::sampleRecord (i))));
    PresetTestData::writeFile (folder / "setting" / "save_new.xml", PresetTestData::fileText (categories));
    const auto& good = FactoryPresets::all()[0].record.bytes();
    fake.record.assign (good.begin(), good.end());
    plug ("VerinPro", "1.1.5", "3.1.0");
    ASSERT_EQ (page->getPresets().savedCount(), 1023u);

    dialogs->onModal = [] (juce::DialogWindow& window)
    {
        auto& content = dynamic_cast<PresetNameDialog&> (window).getContent();
        content.getEditor().setText ("last");
        content.getOkButton().triggerClick();
        MessagePump::flush (5);
        return 1;
    };
    clickNow (page->getEffectList().getSaveButton());
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("保存成功!"));
    clickNow (page->getEffectList().getSaveButton());
    // The full list is reported and stays at 1024: no older effect is dropped to make room.
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("保存失败,列表已满!"));
    EXPECT_EQ (page->getPresets().savedCount(), 1024u);
}

TEST_F (VerinProPage, ImportTakesAFileAndWritesTheSaveFile)
{
    // Hardware 3.1.1 belongs to the v320 generation, so the import is expected in that
    // generation's save file.
    plug ("VerinPro", "1.1.5", "3.1.1");
    const auto file = folder / "one.bin";
    PresetTestData::writeFile (file, PresetTestData::fileText ({PresetTestData::categoryText (
                                         "导入的", PresetTestData::itemsOf (PresetTestData::sampleRecord (3)))}));
    // One answer for two clicks: the first import uses it up, and the second finds the chooser
    // without a file.
    dialogs->fileAnswers = {juce::File (file.string())};
    clickNow (page->getEffectList().getImportButton());
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("导入成功,请在列表中选取"));
    // An imported effect has a suffix added to its name, which tells it from one saved under the
    // same name.
    EXPECT_EQ (boxItems(), Strings{"1 导入的_导入"});
    EXPECT_TRUE (std::filesystem::exists (folder / "setting" / "save_new_v320.xml"));

    clickNow (page->getEffectList().getImportButton()); // the chooser cancelled
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("导入失败,文件异常"));
}

TEST_F (VerinProPage, AnImportThatFillsTheListSaysHowManyCameIn)
{
    std::vector<std::string> held, imported;
    // With 1022 effects held there is room for 2 of the 5 in the file, so the message must speak
    // of 2 taken and 3 left out.
    for (int i = 0; i < 1022; ++i)
        held.push_back (PresetTestData::categoryText ("p" + std::to_string (i),
                                                      PresetTestData::itemsOf (PresetTestData::sampleRecord (i))));
    for (int i = 0; i < 5; ++i)
        imported.push_back (PresetTestData::categoryText ("i" + std::to_string (i),
                                                          PresetTestData::itemsOf (PresetTestData::sampleRecord (i))));
    PresetTestData::writeFile (folder / "setting" / "save_new.xml", PresetTestData::fileText (held));
    const auto file = folder / "five.bin";
    PresetTestData::writeFile (file, PresetTestData::fileText (imported));
    plug ("VerinPro", "1.1.5", "3.1.0");

    dialogs->fileAnswers = {juce::File (file.string())};
    clickNow (page->getEffectList().getImportButton());
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("已导入 2 个效果，列表已满（最多 1024 个），其余 3 个效果没有导入。"));
    // The import fills the list to its limit and keeps what fitted; it is not taken back as a
    // whole.
    EXPECT_EQ (page->getPresets().savedCount(), 1024u);
}

// The card leaves while the user picks a file or a name (and another card may arrive): what
// was begun for the card that left is written nowhere, and the user is told why.
TEST_F (VerinProPage, ImportAndSaveBegunForACardThatLeftWriteNothing)
{
    // Both names are watched because the two cards of the second case save to different files: a
    // mix-up could write the effect into the file of the card that arrived.
    const auto newSave = folder / "setting" / "save_new.xml";
    const auto oldSave = folder / "setting" / "save.xml";
    const auto file = folder / "one.bin";
    PresetTestData::writeFile (file, PresetTestData::fileText ({PresetTestData::categoryText (
                                         "导入的", PresetTestData::itemsOf (PresetTestData::sampleRecord (3)))}));
    const auto& good = FactoryPresets::all()[0].record.bytes();
    fake.record.assign (good.begin(), good.end());

    const struct
    {
        const char* what;
        bool replug; // an older card arrives before the choice is made
    } cases[] = {{"the card left", false}, {"another card arrived", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        plug ("VerinPro", "1.1.5", "3.1.0");
        // Runs while the chooser or the dialog is open, so the page that gets the answer is no
        // longer showing the card the answer was meant for.
        const auto leave = [&]
        {
            fire (1);
            if (c.replug)
                plug ("VerinPro", "1.1.5", "2.0.0");
        };

        dialogs->fileAnswers = {juce::File (file.string())};
        dialogs->whileChoosingFile = leave;
        clickNow (page->getEffectList().getImportButton());
        EXPECT_EQ (dialogs->shown.back().text, utf8 ("声卡已断开连接，效果没有导入。"));

        // In the second case the older card is still there and has to leave before the first one
        // is plugged in again; in the first case no card is left.
        if (c.replug)
            fire (1);
        plug ("VerinPro", "1.1.5", "3.1.0");
        bool withdrawn = false;
        dialogs->onModal = [&] (juce::DialogWindow& window)
        {
            auto& naming = dynamic_cast<PresetNameDialog&> (window);
            naming.getContent().getEditor().setText ("mine");
            leave();
            // Read inside the handler, because the dialog may be gone once the handler has
            // returned.
            withdrawn = naming.wasWithdrawn();
            return 0;
        };
        clickNow (page->getEffectList().getSaveButton());
        EXPECT_TRUE (withdrawn) << "the dialog ends when its card leaves";
        EXPECT_EQ (dialogs->shown.back().text, utf8 ("声卡已断开连接，效果没有保存。"));

        EXPECT_FALSE (std::filesystem::exists (newSave));
        EXPECT_FALSE (std::filesystem::exists (oldSave));
        EXPECT_EQ (page->getPresets().savedCount(), 0u);
        if (c.replug)
            fire (1);
    }
}

// The replacement window is modal, so all that happens while it is open is played inside the
// handler, and the results are kept in variables for the checks after it.
TEST_F (VerinProPage, ARightClickedKeyOpensItsReplacementWindowWhichTakesTheProgressWhileOpen)
{
    plug ("VerinPro", "1.1.5", "3.1.0");
    auto& key = controls().customKeys[4];
    int slot = 0;
    juce::String model, shown;
    // Starts as true, so the check below fails as well if the handler was never run.
    bool busyAfterGone = true;
    dialogs->onModal = [&] (juce::DialogWindow& window)
    {
        auto& replacement = dynamic_cast<ReplacementWindow&> (window);
        slot = replacement.getContent().getSlot();
        model = replacement.getContent().getModelKey();
        // The card reports progress in tenths of a percent: 125 is shown as "12.5%".
        fake.status = 125;
        fire (5);
        shown = replacement.getContent().getProgressText();
        fire (1); // the card leaves mid-upload: the window may close again
        busyAfterGone = replacement.getContent().isBusy();
        return 1;
    };
    const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), {},
                                  juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &key, &key,
                                  juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    page->mouseDown (right);
    // After a right press the click opens the window for that key and does not choose it. Index 4
    // becomes slot 5, as slots count from 1.
    clickNow (key);

    EXPECT_EQ (slot, 5);
    EXPECT_EQ (model, "VerinP");
    EXPECT_EQ (shown, "12.5%");
    EXPECT_FALSE (busyAfterGone);
    EXPECT_TRUE (fake.sends.empty()) << "the right click chose no key";

    plug ("VerinPro", "1.1.5", "3.1.0");
    // The window took over the progress while it was open; its end must give it back, or a later
    // upgrade would show nothing on the page.
    fire (5); // the window has gone: the page shows the progress itself again
    EXPECT_EQ (page->getFirmware().getProgressText(), "12.5%");
}

TEST_F (VerinProPage, ARightClickDuringAnUpgradeOpensNoWindow)
{
    plug ("VerinPro", "1.1.5", "3.1.0");
    // A 1 in the trigger byte together with event 6 is what lets the upgrade start.
    fake.ui[VerinProBlocks::triggerByte] = 1;
    fire (6);
    dialogs->confirmAnswers = {true};
    clickNow (page->getFirmware().getStartButton());
    // The start request goes out in a send pass, so the upgrade counts as begun for this test only
    // once the pass has ended.
    ASSERT_TRUE (passDone());
    ASSERT_TRUE (page->getFirmware().isUpgrading());

    auto& key = controls().customKeys[1];
    const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), {},
                                  juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &key, &key,
                                  juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    page->mouseDown (right);
    clickNow (key);
    EXPECT_EQ (dialogs->shown.back().kind, "message");
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("正在升级固件，请等升级完成后再替换特效！"));
    // Looks through all that was shown, not just the last entry, so a window opened before the
    // message would be found too.
    for (const auto& shown : dialogs->shown)
        EXPECT_NE (shown.kind, "modal");

    // Progress in tenths of a percent again: 500 reads "50%", with no decimal for a whole number.
    fake.status = 500;
    fire (5);
    EXPECT_EQ (page->getFirmware().getProgressText(), "50%") << "the upgrade's progress stays on the page";
}

TEST_F (VerinProPage, LinkEventIsKeptAndUpgradeUsesTriggerByte61)
{
    plug ("VerinPro", "1.1.5", "3.1.0");
    EXPECT_FALSE (page->isLinkActive());
    // Event 7 sets the link state, which the page keeps until the card leaves; the last check sees
    // event 1 clear it.
    fire (7);
    EXPECT_TRUE (page->isLinkActive());

    fake.ui[VerinProBlocks::triggerByte] = 1;
    fake.newVersion = "1.1.6";
    fire (6);
    ASSERT_TRUE (page->getFirmware().getStartButton().isEnabled());
    dialogs->confirmAnswers = {true};
    clickNow (page->getFirmware().getStartButton());
    ASSERT_TRUE (passDone());
    ASSERT_EQ (fake.sentEntries(), Strings{"SendUIPara"});
    // The page answers the card's 1 by writing 2 into the same byte, and this is the only block
    // sent for the start.
    EXPECT_EQ (fake.sends[0].bytes[VerinProBlocks::triggerByte], 2);
    fire (1);
    EXPECT_FALSE (page->isLinkActive());
}
} // namespace
