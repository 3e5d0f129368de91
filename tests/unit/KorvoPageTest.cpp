// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/MessageCodes.h"
#include "panels/hardware/KorvoHardware.h"
#include "platform/Utf8.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingSoundSettings.h"
#include "unit/HidCtrlFake.h"
#include "unit/PanelHostFake.h"
#include "unit/FakeEndpointSources.h"

#include <gtest/gtest.h>

namespace
{
// Checks the KorvoSettings rules as plain functions and KorvoHardware as a page driven through a
// fake card library. A page test fires a library code into HidCtrlFake, lets the message queue
// run, and then reads the controls, the records the fake received and the reports PanelHostFake
// kept. User input goes the opposite way: a control is changed with a synchronous notification,
// and the resulting send and routing reset are compared. Page tests call plug() before they expect
// a send, because a page that holds an empty record sends nothing and ignores reads.
constexpr int hardwareMode = 1;
constexpr int softwareMode = 0;

// std::copy has no bound of its own, so record may not be longer than KorvoSettings::Bytes; a
// shorter one leaves the remaining bytes zero.
int32_t wordOf (const std::vector<uint8_t>& record, size_t index)
{
    KorvoSettings::Bytes bytes{};
    std::copy (record.begin(), record.end(), bytes.begin());
    return KorvoSettings::wordOf (bytes, index);
}

// Members are built in this order and destroyed in reverse. page is made from fake and controls
// refers into page, so each must stay below what it depends on.
struct KorvoPageFixture : ::testing::Test
{
    HidCtrlFake fake;
    PanelHostFake host;
    ScopedRecordingDialogs dialogs;
    ScopedRecordingSoundSettings soundSettings;
    std::unique_ptr<KorvoHardware> page = CardPage::create<KorvoHardware> (fake.korvoLibrary());
    KorvoPageControls& controls = page->getControls();

    void fire (int8_t code)
    {
        fake.event (code);
        MessagePump::flush (5);
    }

    // The card as its library reports it at plug-in: present, then its settings.
    void plug()
    {
        fake.setSerial (u"SR72930001");
        // Present has to come first: it makes the page take up and send the defaults, and a
        // settings report is read only while the held record is not empty.
        fire (HidEvent::korvoPresent);
        fire (HidEvent::korvoSettingsReady);
    }

    // The synchronous notification runs the change handler before this returns. A combo that
    // already shows the item reports no change, so a repeat needs a silent move away first.
    void choose (int item) { controls.mode.setSelectedId (item, juce::sendNotificationSync); }
};

TEST (KorvoSettingsRules, EmptyLooksOnlyAtTheComparedWords)
{
    struct Case
    {
        std::vector<std::pair<size_t, int32_t>> words;
        bool empty;
    };
    const Case cases[] = {
        {{}, true},         {{{0, 11}, {3, 15}, {6, -1}}, true}, // words 0, 3 and 6 do not count
        {{{1, 1}}, false},  {{{2, 1}}, false},
        {{{13, 1}}, false}, {{{9, 0x100}}, false}, // any byte of a compared word counts
    };
    for (const auto& c : cases)
    {
        KorvoSettings::Bytes record{};
        for (const auto& [index, value] : c.words)
            KorvoSettings::setWord (record, index, value);
        EXPECT_EQ (KorvoSettings::isEmpty (record), c.empty) << "case with " << c.words.size() << " words";
    }
    // If the defaults counted as empty, a page that took them up could neither send a change nor
    // read the card.
    EXPECT_FALSE (KorvoSettings::isEmpty (KorvoSettings::defaults()));
}

TEST (KorvoSettingsRules, ModeItemsAndWordZero)
{
    struct Case
    {
        int32_t mode;
        int item;
    };
    // Bit 3 decides first, which is why 8, 11 and -1 all give item 6. Without it the whole word
    // must be 0 to 4 and the item is one more, so 4 gives 5; -16 has four zero low bits but higher
    // bits set, and gives 0, no item.
    for (const Case c :
         {Case{0, 1}, Case{4, 5}, Case{8, 6}, Case{11, 6}, Case{5, 0}, Case{16, 0}, Case{-1, 6}, Case{-16, 0}})
        EXPECT_EQ (KorvoSettings::modeItem (c.mode), c.item) << c.mode;

    struct Choice
    {
        int32_t before;
        int item;
        int32_t after;
    };
    // Item 6 only sets bit 3, so 0x30 becomes 0x38 and 11 stays 11. The lower items replace the
    // low four bits with item minus one and keep the higher bits: 0x3b with item 3 becomes 0x32.
    for (const Choice c :
         {Choice{11, 6, 11}, Choice{0x30, 6, 0x38}, Choice{11, 1, 0}, Choice{0x3b, 3, 0x32}, Choice{0x105, 5, 0x104}})
        EXPECT_EQ (KorvoSettings::withModeItem (c.before, c.item), c.after) << c.before << " item " << c.item;
}

TEST (KorvoSerial, ReadWithinTheBlock)
{
    HidCtrlLibrary::KorvoInfo info{};
    EXPECT_EQ (KorvoHardware::serialFrom (info), "");

    // No terminating zero: all 256 characters of the block, nothing beyond it.
    for (size_t i = 0; i < info.size(); i += 2)
        info[i] = 'A';
    EXPECT_EQ (KorvoHardware::serialFrom (info), juce::String::repeatedString ("A", 256));

    info.fill (0);
    // Four UTF-16 units fill bytes 0 to 7, low byte first, so the first unit, 0x5E8F, is stored as
    // 8F then 5E. Bytes 8 and 9 stay zero and end the text, so the x at byte 20 must not appear.
    const std::u16string serial = u"序列-7";
    for (size_t i = 0; i < serial.size(); ++i)
    {
        info[2 * i] = static_cast<uint8_t> (serial[i] & 0xff);
        info[2 * i + 1] = static_cast<uint8_t> (serial[i] >> 8);
    }
    info[20] = 'x'; // after the terminator
    EXPECT_EQ (KorvoHardware::serialFrom (info), utf8 ("序列-7"));
}

TEST_F (KorvoPageFixture, DefaultsSelectTheSoftwareRackWhileTheRoutingStartsInHardwareMode)
{
    EXPECT_FALSE (page->isEnabled());
    plug();

    EXPECT_TRUE (page->isEnabled());
    EXPECT_EQ (page->getSerialText(), "SR72930001");
    ASSERT_EQ (fake.settingsSends.size(), 1u) << "the defaults go to the card";
    const auto defaults = KorvoSettings::defaults();
    EXPECT_TRUE (std::equal (defaults.begin(), defaults.end(), fake.settingsSends[0].begin()));
    // Default word 0 is 11, whose bit 3 selects the rack item. Showing it does not run the path of
    // a user's choice, so the one routing reset is the hardware one made for the present card.
    EXPECT_EQ (controls.mode.getSelectedId(), KorvoSettings::softwareRackItem);
    EXPECT_EQ (controls.microphone.getValue(), 15.0);
    EXPECT_EQ (controls.monitor.getValue(), 15.0);
    EXPECT_EQ (host.routeResets, std::vector<int>{hardwareMode});
    ASSERT_EQ (host.cardReports.size(), 1u);
    EXPECT_EQ (host.cardReports[0].first, 1);
    EXPECT_EQ (host.cardReports[0].second, utf8 ("型号(Korvo),序列号(SR72930001)"));
    EXPECT_TRUE (dialogs->shown.empty()) << "the driver is open: nothing to ask";
}

TEST_F (KorvoPageFixture, SettingsAreReadOnlyWhileTheHeldRecordIsNotEmpty)
{
    fake.setKorvoWord (1, 4);
    fire (HidEvent::korvoSettingsReady);
    EXPECT_EQ (wordOf ({page->getSettings().bytes().begin(), page->getSettings().bytes().end()}, 1), 0)
        << "a read before the card's defaults is dropped";
    EXPECT_EQ (controls.monitor.getValue(), 0.0);

    plug();
    EXPECT_EQ (controls.monitor.getValue(), 15.0) << "the card took the defaults, which it reports back";
    fake.setKorvoWord (1, 6);
    fake.setKorvoWord (0, 2);
    fire (HidEvent::korvoSettingsReady);
    EXPECT_EQ (controls.monitor.getValue(), 6.0);
    EXPECT_EQ (controls.mode.getSelectedId(), 3);
    EXPECT_EQ (fake.settingsSends.size(), 1u) << "a refresh sends nothing";
}

TEST_F (KorvoPageFixture, ARecordWhoseComparedWordsAreZeroIsNeverSent)
{
    plug();
    // The page holds the defaults at this point, so it still accepts this read. The record it ends
    // up with has only words 0 and 3 set, which the emptiness test skips.
    fake.korvoSettings.fill (0);
    fake.setKorvoWord (0, 1);
    fake.setKorvoWord (3, 2);
    fire (HidEvent::korvoSettingsReady);
    ASSERT_TRUE (KorvoSettings::isEmpty (page->getSettings().bytes()));
    const auto sendsBefore = fake.settingsSends.size();

    controls.microphone.setValue (9.0, juce::sendNotificationSync); // word 3 is not compared
    choose (KorvoSettings::softwareRackItem);
    choose (5);
    EXPECT_EQ (fake.settingsSends.size(), sendsBefore) << "whatever word 0 and word 3 say";

    // The reads stop too, until the card reports itself present again.
    fake.setKorvoWord (1, 7);
    fire (HidEvent::korvoSettingsReady);
    EXPECT_EQ (controls.monitor.getValue(), 0.0);
}

TEST_F (KorvoPageFixture, ModeChoiceResetsTheRoutingThenSendsOnlyARealChange)
{
    plug();
    host.routeResets.clear();
    const auto sendsBefore = fake.settingsSends.size();

    choose (2); // 11 -> low four bits 1
    ASSERT_EQ (fake.settingsSends.size(), sendsBefore + 1);
    EXPECT_EQ (wordOf (fake.settingsSends.back(), 0), 1);
    EXPECT_EQ (wordOf (fake.settingsSends.back(), 9), 7) << "the other words go back as held";

    // A change report that leaves word 0 as it was: the routing is reset all the same.
    controls.mode.setSelectedId (4, juce::dontSendNotification);
    // The silent move to item 4 makes this selection a change for the combo; word 0 is still 1, so
    // a reset follows but no send.
    choose (2);
    EXPECT_EQ (fake.settingsSends.size(), sendsBefore + 1);

    choose (KorvoSettings::softwareRackItem);
    ASSERT_EQ (fake.settingsSends.size(), sendsBefore + 2);
    EXPECT_EQ (wordOf (fake.settingsSends.back(), 0), 9) << "bit 3 set, the other bits kept";
    EXPECT_EQ (host.routeResets, (std::vector<int>{hardwareMode, hardwareMode, softwareMode}));
}

TEST_F (KorvoPageFixture, SlidersWriteTheirWordsAndSendOnlyChanges)
{
    plug();
    const auto sendsBefore = fake.settingsSends.size();
    controls.monitor.setValue (15.0, juce::sendNotificationSync);
    EXPECT_EQ (fake.settingsSends.size(), sendsBefore);

    controls.monitor.setValue (3.0, juce::sendNotificationSync);
    controls.microphone.setValue (12.0, juce::sendNotificationSync);
    ASSERT_EQ (fake.settingsSends.size(), sendsBefore + 2);
    EXPECT_EQ (wordOf (fake.settingsSends.back(), 1), 3);
    EXPECT_EQ (wordOf (fake.settingsSends.back(), 3), 12);
    EXPECT_EQ (wordOf (fake.settingsSends.back(), 0), 11);
    EXPECT_TRUE (host.routeResets.size() == 1) << "volumes leave the routing alone";
}

TEST_F (KorvoPageFixture, BothUnavailableCodesTakeThePageDown)
{
    for (const int8_t code : {HidEvent::korvoUnavailable, HidEvent::korvoDisconnected})
    {
        plug();
        ASSERT_TRUE (page->isEnabled());
        fire (code);
        EXPECT_FALSE (page->isEnabled()) << int (code);
        EXPECT_EQ (host.cardReports.back(), std::make_pair (0, juce::String ("default")));
    }
    // Codes of the other libraries mean nothing here.
    for (const int8_t code : {HidEvent::progress, HidEvent::updateFound, HidEvent::timedOut, HidEvent::userReady})
        fire (code);
    EXPECT_TRUE (dialogs->shown.empty());
    EXPECT_FALSE (page->isEnabled());
}

TEST_F (KorvoPageFixture, DriverHeldByAnotherDeviceIsAskedAboutAndTheSoundSettingsOpenOnOk)
{
    FakeEndpointSources endpoints;
    host.driverOpen = false;

    // Only the card's second name: the driver is missing, not held.
    endpoints.publish ("Speakers (SR-Kestra)");
    plug();
    EXPECT_TRUE (dialogs->shown.empty());

    endpoints.publish ("SorellKestra Out 1/2");
    // The answer is queued before plug(), because the question is raised and answered while plug()
    // pumps the messages.
    dialogs->confirmAnswers = {false};
    plug();
    ASSERT_EQ (dialogs->shown.size(), 1u);
    const auto& question = dialogs->shown[0];
    EXPECT_EQ (question.kind, "confirm");
    EXPECT_EQ (question.icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (question.title, utf8 ("提示"));
    EXPECT_EQ (question.text,
               utf8 ("驱动被占用，请到 设备管理器-->声音、视频和游戏控制器里面禁用类似 \"HD Audio Driver "
                     "for Display Audio\"这样的设备"));
    EXPECT_EQ (question.okText, utf8 ("打开设备管理器"));
    EXPECT_EQ (question.cancelText, utf8 ("不不不"));
    EXPECT_EQ (soundSettings->opened, 0);

    dialogs->confirmAnswers = {true};
    plug();
    EXPECT_EQ (soundSettings->opened, 1);

    host.driverOpen = true;
    plug();
    // The two questions are the refused and the accepted one above; with the driver open none is
    // added, although the endpoint name is still published.
    EXPECT_EQ (dialogs->shown.size(), 2u) << "an open driver is never held";
}
} // namespace
