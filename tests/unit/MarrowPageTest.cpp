// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/MessageCodes.h"
#include "device/VersionNumber.h"
#include "panels/hardware/MarrowHardware.h"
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
// Checks which controls a card's model and version allow, and how MarrowHardware turns its
// controls into a settings block and back. plug() describes a card to HidCtrlFake and raises its
// two codes; the page then reads the block in fake.ui and shows it. A click or choice changes the
// held block and sends it whole, and the fake keeps it in uiSends. Dialogs, sound settings and
// routing resets are recorded too, so a test can also check that nothing was asked, sent or reset.
constexpr int hardwareMode = 1;
constexpr int softwareMode = 0;

const char* const rackRefused = "需要升级软件才能获得保存软件模式的设置，升级码:731";
const char* const channelNotice = "录音四通道的切换需要声卡断开和电脑的连接，再重新接入才生效!";

struct MarrowPageFixture : ::testing::Test
{
    HidCtrlFake fake{HidCtrl::marrowUiSize, HidCtrl::marrowUserSize};
    PanelHostFake host;
    ScopedRecordingDialogs dialogs;
    ScopedRecordingSoundSettings soundSettings;
    std::unique_ptr<MarrowHardware> page = CardPage::create<MarrowHardware> (fake.library());
    MarrowPageControls& controls = page->getControls();

    void fire (int8_t code)
    {
        fake.event (code);
        MessagePump::flush (5);
    }

    // The defaults describe a Marrow card recent enough to switch channels and with power and
    // phantom controls. The description has to be in place before the codes are fired, as the page
    // takes up model and version while they are handled.
    void plug (const std::string& model = "Marrow", const std::string& software = "1.2.0")
    {
        fake.describe (model, software, "1.0.0");
        fire (HidEvent::present);
        fire (HidEvent::uiReady);
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        MessagePump::flush (5);
    }

    void choose (int item) { controls.mode.setSelectedId (item, juce::sendNotificationSync); }

    // The two channel toggles follow channelSwitch and the other four powerAndPhantom, so the
    // whole list is disabled only while no card is present or neither rule holds.
    std::vector<juce::ToggleButton*> modelToggles()
    {
        return {&controls.channelsTwo, &controls.channelsFour, &controls.phantomOff,
                &controls.phantomOn,   &controls.powerAuto,    &controls.powerAlwaysOn};
    }
};

TEST (MarrowRules, ByModelAndVersion)
{
    struct Case
    {
        const char* model;
        const char* version;
        bool channelSwitch, softwareRack, powerAndPhantom;
    };
    // A Marrow card switches channels from 1.1.0 and has the rack from 1.1.5; a Lunet card does so
    // from 1.0.9 and 1.1.0 and has no power or phantom controls. MarrowX keeps just power and
    // phantom, so the other two rules need the exact name. The text 1.1 is no full version and
    // falls back to the default, which is below the channel limit.
    const Case cases[] = {
        {"Marrow", "1.1.0", true, false, true},   {"Marrow", "1.0.9", false, false, true},
        {"Marrow", "1.1.4", true, false, true},   {"Marrow", "1.1.5", true, true, true},
        {"Lunet", "1.1.0", true, true, false},    {"Lunet", "1.0.9", true, false, false},
        {"Lunet", "1.0.8", false, false, false},  {"MarrowX", "1.2.0", false, false, true},
        {"marrow", "1.2.0", false, false, false}, {"Marrow", "1.1", false, false, true},
        {"Lunet", "9.9.9", true, true, false},
    };
    for (const auto& c : cases)
    {
        const auto rules =
            MarrowModelRules::of (c.model, VersionNumber::parse (c.version, MarrowHardware::defaultSoftwareVersion));
        EXPECT_EQ (rules.channelSwitch, c.channelSwitch) << c.model << " " << c.version;
        EXPECT_EQ (rules.softwareRack, c.softwareRack) << c.model << " " << c.version;
        EXPECT_EQ (rules.powerAndPhantom, c.powerAndPhantom) << c.model << " " << c.version;
    }
}

TEST (MarrowRules, VersionTextsOfAnyOtherFormKeepTheFallback)
{
    struct Case
    {
        const char* text;
        int number;
    };
    // Exactly three single digits joined by dots are read, so 1.1.5 gives 115. 1.10.0 falls back
    // to 100 because it has a two-digit part, and so does a version with a space at the end.
    for (const Case c : {Case{"1.1.5", 115}, Case{"0.0.0", 0}, Case{"9.9.9", 999}, Case{"", 100}, Case{"1.10.0", 100},
                         Case{"1.1.5 ", 100}, Case{"a.b.c", 100}, Case{"1-1-5", 100}, Case{"1.1", 100}})
        EXPECT_EQ (VersionNumber::parse (c.text, 100), c.number) << "'" << c.text << "'";
}

TEST_F (MarrowPageFixture, ModelControlsFollowTheCardsRules)
{
    for (auto* toggle : modelToggles())
        EXPECT_FALSE (toggle->isEnabled());

    plug ("Lunet", "1.1.0");
    EXPECT_EQ (page->getSoftwareVersion(), 110);
    EXPECT_TRUE (controls.channelsTwo.isEnabled());
    EXPECT_TRUE (controls.channelsFour.isEnabled());
    for (auto* toggle : {&controls.phantomOff, &controls.phantomOn, &controls.powerAuto, &controls.powerAlwaysOn})
        EXPECT_FALSE (toggle->isEnabled()) << "a Lunet card has no power or phantom controls";
    EXPECT_EQ (host.cardReports.back().second, utf8 ("声卡版本:硬件版本(1.0.0),软件版本(1.1.0),型号(Lunet)"));

    fire (HidEvent::gone);
    // The mirror of the Lunet card: 1.0.9 is too old for a Marrow card to switch channels, while
    // power and phantom are there all the same.
    plug ("Marrow", "1.0.9");
    EXPECT_FALSE (controls.channelsTwo.isEnabled());
    EXPECT_TRUE (controls.phantomOn.isEnabled());
    EXPECT_TRUE (controls.powerAuto.isEnabled());

    fire (HidEvent::gone);
    for (auto* toggle : modelToggles())
        EXPECT_FALSE (toggle->isEnabled());
    EXPECT_FALSE (page->isEnabled());
    EXPECT_EQ (page->getModelText(), "default");
}

TEST_F (MarrowPageFixture, RefreshShowsEveryPairComboAndSlider)
{
    struct Pair
    {
        size_t byte;
        juce::ToggleButton& whenNotZero;
        juce::ToggleButton& whenZero;
    };
    const Pair pairs[] = {{MarrowHardware::bluetoothByte, controls.bluetoothOn, controls.bluetoothOff},
                          {MarrowHardware::promptByte, controls.promptOn, controls.promptOff},
                          {MarrowHardware::chargingByte, controls.chargingOn, controls.chargingOff},
                          {MarrowHardware::phantomByte, controls.phantomOn, controls.phantomOff},
                          {MarrowHardware::powerByte, controls.powerAuto, controls.powerAlwaysOn},
                          {MarrowHardware::channelsByte, controls.channelsFour, controls.channelsTwo}};
    // The 7 shows that any non-zero byte, not just 1, lights the first toggle of a pair.
    for (const uint8_t value : {0, 1, 7})
    {
        for (const auto& pair : pairs)
            fake.ui[pair.byte] = value;
        fake.ui[MarrowHardware::monitorByte] = 4;
        fake.ui[MarrowHardware::microphoneByte] = 8;
        fake.ui[MarrowHardware::noiseByte] = 3;
        fake.ui[MarrowHardware::modeByte] = 2;
        plug();
        for (const auto& pair : pairs)
        {
            EXPECT_EQ (pair.whenNotZero.getToggleState(), value != 0) << pair.byte << " = " << int (value);
            EXPECT_EQ (pair.whenZero.getToggleState(), value == 0) << pair.byte << " = " << int (value);
        }
        EXPECT_EQ (controls.monitor.getValue(), 4.0);
        EXPECT_EQ (controls.microphone.getValue(), 8.0);
        // Combo items start at 1 and the bytes at 0, so noise byte 3 shows item 4 and mode byte 2
        // shows item 3.
        EXPECT_EQ (controls.noise.getSelectedId(), 4);
        EXPECT_EQ (controls.mode.getSelectedId(), 3);
    }

    // Numbers beyond the items keep what the combos show; the rack byte outranks the mode.
    fake.ui[MarrowHardware::noiseByte] = 5;
    fake.ui[MarrowHardware::modeByte] = 9;
    fire (HidEvent::uiReady);
    EXPECT_EQ (controls.noise.getSelectedId(), 4);
    EXPECT_EQ (controls.mode.getSelectedId(), 3);
    fake.ui[MarrowHardware::softwareRackByte] = 1;
    fire (HidEvent::uiReady);
    EXPECT_EQ (controls.mode.getSelectedId(), MarrowHardware::softwareRackItem);
    EXPECT_TRUE (fake.uiSends.empty()) << "a refresh sends nothing";
}

TEST_F (MarrowPageFixture, ControlsWriteTheirBytesWithTheRestOfTheBlock)
{
    // Set before plug() so that the page reads it with the block. A page that rebuilt the block
    // from its controls, and did not keep the one it read, would lose this byte in its sends.
    fake.ui[150] = 0x5a; // a byte no control touches
    plug();
    click (controls.bluetoothOn);
    click (controls.chargingOn);
    click (controls.phantomOn);
    click (controls.powerAuto);
    controls.monitor.setValue (7.0, juce::sendNotificationSync);
    controls.noise.setSelectedId (5, juce::sendNotificationSync);
    ASSERT_EQ (fake.uiSends.size(), 6u);
    const auto& last = fake.uiSends.back();
    EXPECT_EQ (last[MarrowHardware::bluetoothByte], 1);
    EXPECT_EQ (last[MarrowHardware::chargingByte], 1);
    EXPECT_EQ (last[MarrowHardware::phantomByte], 1);
    EXPECT_EQ (last[MarrowHardware::powerByte], 1);
    EXPECT_EQ (last[MarrowHardware::monitorByte], 7);
    EXPECT_EQ (last[MarrowHardware::noiseByte], 4);
    EXPECT_EQ (last[150], 0x5a);

    click (controls.bluetoothOn); // a click that would leave the pair all off
    EXPECT_TRUE (controls.bluetoothOn.getToggleState());
    EXPECT_EQ (fake.uiSends.size(), 6u);
    EXPECT_TRUE (dialogs->shown.empty());
}

TEST_F (MarrowPageFixture, ChannelSwitchesTellThatTheCardMustBeReplugged)
{
    plug();
    // The card first reports zero, so channelsTwo is lit. The notice comes along with the send,
    // not in place of it, and for both directions.
    click (controls.channelsFour);
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].text, utf8 (channelNotice));
    EXPECT_EQ (dialogs->shown[0].title, utf8 ("提示"));
    EXPECT_EQ (dialogs->shown[0].icon, juce::MessageBoxIconType::InfoIcon);
    ASSERT_EQ (fake.uiSends.size(), 1u);
    EXPECT_EQ (fake.uiSends[0][MarrowHardware::channelsByte], 1);

    click (controls.channelsTwo);
    EXPECT_EQ (dialogs->shown.size(), 2u);
    EXPECT_EQ (fake.uiSends.back()[MarrowHardware::channelsByte], 0);
}

TEST_F (MarrowPageFixture, RefusedSoftwareRackLeavesBlockAndRoutingUntouched)
{
    fake.ui[MarrowHardware::modeByte] = 3;
    // Version 1.1.0 is under the 1.1.5 that a Marrow card needs for the rack. The version has to
    // be checked before anything is written, since block, routing and sends must all stay as they
    // were.
    plug ("Marrow", "1.1.0");
    ASSERT_EQ (controls.mode.getSelectedId(), 4);
    host.routeResets.clear();
    const auto before = page->getUiParams().bytes();

    choose (MarrowHardware::softwareRackItem);
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].text, utf8 (rackRefused));
    EXPECT_EQ (controls.mode.getSelectedId(), 4) << "the combo is put back";
    EXPECT_TRUE (fake.uiSends.empty());
    EXPECT_TRUE (host.routeResets.empty());
    EXPECT_EQ (page->getUiParams().bytes(), before);
}

TEST_F (MarrowPageFixture, ModeChoicesSetTheirBytesAndResetTheRouting)
{
    plug ("Lunet", "1.1.0");
    host.routeResets.clear();

    choose (MarrowHardware::softwareRackItem);
    ASSERT_EQ (fake.uiSends.size(), 1u);
    EXPECT_EQ (fake.uiSends[0][MarrowHardware::softwareRackByte], 1);
    EXPECT_TRUE (dialogs->shown.empty());

    // A mode choice must also clear softwareRackByte: it outranks modeByte on a refresh, so left
    // at 1 it would bring the rack item back. Item 5 is stored as 4.
    choose (5);
    ASSERT_EQ (fake.uiSends.size(), 2u);
    EXPECT_EQ (fake.uiSends[1][MarrowHardware::softwareRackByte], 0);
    EXPECT_EQ (fake.uiSends[1][MarrowHardware::modeByte], 4);

    // A change report that leaves bytes 14 and 45 as they were still resets the routing.
    controls.mode.setSelectedId (1, juce::dontSendNotification);
    // The silent move to item 1 lets the combo report this choice as a change; the block already
    // holds mode 4, so only the routing reset follows.
    choose (5);
    EXPECT_EQ (fake.uiSends.size(), 2u);
    EXPECT_EQ (host.routeResets, (std::vector<int>{softwareMode, hardwareMode, hardwareMode}));
}

TEST_F (MarrowPageFixture, PresentCardGetsHardwareRoutingAndGoneCardClearsThePage)
{
    fake.ui[20] = 9;
    plug();
    EXPECT_EQ (host.routeResets, std::vector<int>{hardwareMode});
    EXPECT_EQ (page->getUiParams()[20], 9);

    fire (HidEvent::gone);
    // The held block goes back to zero with the card, so the 9 it had cannot be mistaken for a
    // value of the next one.
    EXPECT_EQ (page->getUiParams()[20], 0);
    EXPECT_EQ (host.cardReports.back(), std::make_pair (0, juce::String ("default")));
    EXPECT_FALSE (page->getFirmware().getStartButton().isEnabled());
    EXPECT_EQ (host.routeResets.size(), 1u) << "a gone card leaves the routing alone";
}

TEST_F (MarrowPageFixture, UpgradeStartsThroughByte54)
{
    plug();
    fake.ui[54] = 1;
    fake.newVersion = "1.3.0";
    fire (HidEvent::updateFound);
    ASSERT_TRUE (page->getFirmware().getStartButton().isEnabled());
    // Queued before the click, because the question is asked and answered while click() pumps. A
    // yes sends the block with byte 54 set to 2.
    dialogs->confirmAnswers = {true};
    click (page->getFirmware().getStartButton());
    ASSERT_EQ (fake.uiSends.size(), 1u);
    EXPECT_EQ (fake.uiSends[0][54], 2);
    // 1.2.0 is the version plug() described and 1.3.0 the fake's new one; nothing follows the last
    // colon.
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("原始版本:1.2.0，将要升级到版本:1.3.0\n本次升级内容:"));
}

TEST_F (MarrowPageFixture, DriverHeldQuestionUsesTheMarrowNames)
{
    FakeEndpointSources endpoints;
    host.driverOpen = false;
    // A name of this kind makes the Korvo page ask the question, so the Marrow page has to look
    // for names of its own.
    endpoints.publish ("SorellKestra Out");
    plug();
    EXPECT_TRUE (dialogs->shown.empty()) << "another card's name";

    endpoints.publish ("SorellLarkin Out");
    dialogs->confirmAnswers = {true};
    plug();
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].okText, utf8 ("打开设备管理器"));
    EXPECT_EQ (soundSettings->opened, 1);
}
} // namespace
