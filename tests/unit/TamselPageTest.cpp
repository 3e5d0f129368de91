// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/PanelMessage.h"
#include "panels/hardware/TamselHardware.h"
#include "panels/hardware/VerinHardware.h"
#include "platform/Utf8.h"
#include "skin/PrefixSlider.h"
#include "support/MessagePump.h"
#include "unit/HidCtrlFake.h"
#include "unit/StandardPageFixture.h"

#include <gtest/gtest.h>

namespace
{
using TamselPageFixture = StandardPageFixture<TamselHardware>;

// Plays the plug-in events one at a time: 2 and 11 are enough to enable the page and show the user
// block, while the UI block stays hidden behind its construction state until 3 arrives.
TEST_F (TamselPageFixture, DisabledUntilTheCardIsPresentAndShowsConstructionStateUntilTheFirstRefresh)
{
    EXPECT_FALSE (page->isEnabled());
    EXPECT_FALSE (controls.chargingOn.isEnabled());

    fake.ui[StandardHardwarePage::strengthByte] = 9;
    fake.ui[StandardHardwarePage::chargingByte] = 1;
    // Seven different values, each its index plus 3, so a combo that reads its neighbour's byte is
    // noticed.
    fake.user = {3, 4, 5, 6, 7, 8, 9};
    fake.describe ("Tamsel", "1.2.0", "1.0.0");
    fire (2);
    fire (11);

    EXPECT_TRUE (page->isEnabled());
    EXPECT_TRUE (controls.chargingOn.isEnabled());
    EXPECT_EQ (page->getModelText(), "Tamsel");
    // The coefficients show as soon as the card reports them; the UI block waits for 3.
    EXPECT_EQ (controls.strength->getValue(), 1.0);
    for (auto* toggle : {&controls.chargingOff, &controls.chargingOn, &controls.cd, &controls.dvd, &controls.cdDvd})
        EXPECT_FALSE (toggle->getToggleState());
    for (size_t i = 0; i < controls.coefficients.size(); ++i)
        EXPECT_EQ (controls.coefficients[i].getSelectedId(), static_cast<int> (i) + 3);

    // The refresh brings in the strength and the charging byte set above. It sets the controls
    // without sending, or each plug-in would write the card's own values back to it.
    fire (3);
    EXPECT_EQ (controls.strength->getValue(), 9.0);
    EXPECT_TRUE (controls.chargingOn.getToggleState());
    EXPECT_FALSE (controls.chargingOff.getToggleState());
    EXPECT_TRUE (controls.cd.getToggleState());
    for (size_t i = 0; i < controls.coefficients.size(); ++i)
        EXPECT_EQ (controls.coefficients[i].getSelectedId(), static_cast<int> (i) + 3);
    EXPECT_TRUE (fake.uiSends.empty()) << "a refresh sends nothing";
    EXPECT_TRUE (fake.userSends.empty());
}

TEST_F (TamselPageFixture, SliderSendsOnlyRealChangesWithTheRestOfTheCardsBlock)
{
    fake.ui[StandardHardwarePage::strengthByte] = 5;
    fake.ui[200] = 0x5a; // a byte no control touches
    plug();

    // The slider already stands at 5 from the refresh, so setting 5 again is no change, even with
    // a notification asked for.
    controls.strength->setValue (5.0, juce::sendNotificationSync);
    EXPECT_TRUE (fake.uiSends.empty());

    controls.strength->setValue (12.0, juce::sendNotificationSync);
    ASSERT_EQ (fake.uiSends.size(), 1u);
    EXPECT_EQ (fake.uiSends[0][StandardHardwarePage::strengthByte], 12);
    // The whole block is sent for one changed byte, so the bytes no control owns must come back as
    // the card gave them.
    EXPECT_EQ (fake.uiSends[0][200], 0x5a);

    controls.strength->setValue (12.0, juce::sendNotificationSync);
    EXPECT_EQ (fake.uiSends.size(), 1u);
}

// Events 4 and 8 make the page read the block again but leave the controls alone. What is shown
// may therefore differ from what the page holds, and a later change is sent on top of the newer
// block.
TEST_F (TamselPageFixture, BlockReadAfterChangeEventsShowsNothingButGoesBackWithTheNextChange)
{
    plug();
    for (const int8_t code : {4, 8})
    {
        fake.ui[StandardHardwarePage::strengthByte] = static_cast<uint8_t> (code == 4 ? 7 : 15);
        // The event's code doubles as a marker: finding 8 in the block sent below proves that it
        // was built from the last read.
        fake.ui[100] = static_cast<uint8_t> (code);
        fire (code);
        EXPECT_EQ (controls.strength->getValue(), 1.0) << "no refresh after " << code;
        EXPECT_EQ (page->getUiParams()[100], code);
    }

    // The slider still shows 1, yet strength goes out as 15: the click changes the charging byte
    // in the held block and does not collect values from the controls.
    clickNow (controls.chargingOn);
    ASSERT_EQ (fake.uiSends.size(), 1u);
    auto expected = fake.uiSends[0];
    EXPECT_EQ (expected[StandardHardwarePage::chargingByte], 1);
    EXPECT_EQ (expected[StandardHardwarePage::strengthByte], 15);
    EXPECT_EQ (expected[100], 8);
}

TEST_F (TamselPageFixture, ToggleGroupsNeverLeaveAllOff)
{
    plug();
    ASSERT_TRUE (controls.chargingOff.getToggleState());

    // A click on a plain toggle button would switch it off; here the one that is on stays on, and
    // nothing is sent because its value has not changed.
    clickNow (controls.chargingOff);
    EXPECT_TRUE (controls.chargingOff.getToggleState());
    EXPECT_TRUE (fake.uiSends.empty());

    clickNow (controls.cdDvd);
    EXPECT_TRUE (controls.cdDvd.getToggleState());
    EXPECT_FALSE (controls.cd.getToggleState());
    EXPECT_FALSE (controls.dvd.getToggleState());
    ASSERT_EQ (fake.uiSends.size(), 1u);
    // The three rate buttons share one byte, and this one writes 2 to it.
    EXPECT_EQ (fake.uiSends[0][StandardHardwarePage::rateByte], 2);

    clickNow (controls.cdDvd);
    EXPECT_TRUE (controls.cdDvd.getToggleState());
    EXPECT_EQ (fake.uiSends.size(), 1u);

    // The tabs follow the same rule and swap what is shown.
    clickNow (controls.advancedTab);
    EXPECT_FALSE (controls.normalTab.getToggleState());
    EXPECT_TRUE (controls.coefficients[0].isVisible());
    EXPECT_FALSE (controls.strength->isVisible());
    clickNow (controls.advancedTab);
    EXPECT_TRUE (controls.advancedTab.getToggleState());
    EXPECT_TRUE (controls.coefficients[0].isVisible());
}

TEST_F (TamselPageFixture, RateByteAboveOneShowsCdDvd)
{
    // 7 is a value the page itself does not write for cdDvd, which sends 2; it still lights that
    // button and not none.
    fake.ui[StandardHardwarePage::rateByte] = 7;
    plug();
    EXPECT_TRUE (controls.cdDvd.getToggleState());
    EXPECT_FALSE (controls.cd.getToggleState());
}

TEST_F (TamselPageFixture, UserBytesOutsideTheItemsLeaveTheirComboUnselected)
{
    // The items have the ids 1 to 25. The bytes 0, 26 and 255 fall outside and give the selected
    // id 0, which in JUCE means no selection; 1 and 25 check both ends.
    fake.user = {0, 26, 255, 1, 25, 13, 2};
    plug();
    // The helper fires 3 before 11, so this second 3 refreshes the page with the user block
    // already read, and the selections must survive it.
    fire (3);
    const int expected[] = {0, 0, 0, 1, 25, 13, 2};
    for (size_t i = 0; i < controls.coefficients.size(); ++i)
        EXPECT_EQ (controls.coefficients[i].getSelectedId(), expected[i]) << "combo " << i;
}

TEST_F (TamselPageFixture, CoefficientCombosSendTheUserBlock)
{
    fake.user = {1, 2, 3, 4, 5, 6, 7};
    plug();
    fire (3);
    // Id 20 is sent as the byte 20 and reads 4.0, because the items go up in steps of 0.2: id 1 is
    // 0.2 and id 25, at index 24, is 5.0.
    controls.coefficients[6].setSelectedId (20, juce::sendNotificationSync);
    ASSERT_EQ (fake.userSends.size(), 1u);
    EXPECT_EQ (fake.userSends[0], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 20}));
    EXPECT_EQ (controls.coefficients[6].getText(), utf8 ("4.0倍"));
    EXPECT_EQ (controls.coefficients[0].getItemText (0), utf8 ("0.2倍"));
    EXPECT_EQ (controls.coefficients[0].getItemText (24), utf8 ("5.0倍"));
}

// A button sends its index plus 1, so index 2 sends 3. The second click finds 3 already in the
// held block and sends nothing.
TEST_F (TamselPageFixture, CustomEffectButtonsSendTheirNumberOnce)
{
    plug();
    ASSERT_EQ (controls.customButtons.size(), 4u);
    clickNow (*controls.customButtons[2]);
    clickNow (*controls.customButtons[2]);
    ASSERT_EQ (fake.uiSends.size(), 1u);
    EXPECT_EQ (fake.uiSends[0][StandardHardwarePage::customEffectByte], 3);

    // Once the card's block changes, the same button sends again.
    fake.ui[StandardHardwarePage::customEffectByte] = 0;
    // Event 4 makes the page read the block, where the byte is now 0, so 3 is a change again.
    fire (4);
    clickNow (*controls.customButtons[2]);
    EXPECT_EQ (fake.uiSends.size(), 2u);
}

TEST_F (TamselPageFixture, CardGoneClearsEverythingAndDisables)
{
    fake.ui[StandardHardwarePage::strengthByte] = 9;
    plug();
    page->getFirmware().getCodeEditor().setText ("abc");
    fire (1);
    EXPECT_FALSE (page->isEnabled());
    EXPECT_FALSE (controls.cd.isEnabled());
    EXPECT_EQ (page->getModelText(), "default");
    // A value-initialised array is all zeros, so no byte of the card that left may remain.
    EXPECT_EQ (page->getUiParams().bytes(), (CardBlock<StandardHardwarePage::uiSize>::Bytes{}));
    EXPECT_TRUE (page->getFirmware().getCodeEditor().isEmpty());
    EXPECT_EQ (page->getFirmware().getProgressText(), utf8 ("等待升级"));
}

TEST_F (TamselPageFixture, TimeoutShowsItsNoticeAndOtherTextsAreIgnored)
{
    plug();
    fire (10);
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].title, utf8 ("提示"));
    EXPECT_EQ (dialogs->shown[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (dialogs->shown[0].text, utf8 ("HID两次通信超时，请将声卡与电脑断开连接，然后再连接上（USB线拔插一下）"));

    // A message with another text is not the library's, even with a known code.
    auto* other = new PanelMessage();
    // Type 1 is the code that disables the page when it comes from the card, so a page that
    // ignored the text would fail the check below.
    other->setType (1);
    other->setText ("something_else");
    // JUCE takes over a posted message and deletes it after delivery, hence the bare new.
    page->postMessage (other);
    MessagePump::flush (5);
    EXPECT_TRUE (page->isEnabled());
}

TEST_F (TamselPageFixture, RightClickOnACustomButtonChoosesNothing)
{
    plug();
    auto& button = *controls.customButtons[0];
    const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), {},
                                  juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button,
                                  &button, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    // The page notes the right press and drops the one click that follows it. The note is then
    // used up, so the next click sends its number as usual.
    page->mouseDown (right);
    clickNow (button);
    EXPECT_TRUE (fake.uiSends.empty());

    clickNow (button); // the Return key: a click without a press of its own
    ASSERT_EQ (fake.uiSends.size(), 1u);
    EXPECT_EQ (fake.uiSends[0][StandardHardwarePage::customEffectByte], 1);
}

TEST (VerinPage, DiffersFromTamselOnlyByItsTable)
{
    HidCtrlFake fake;
    const auto page = CardPage::create<VerinHardware> (fake.library());
    auto& verin = *page;
    ASSERT_EQ (verin.getControls().customButtons.size(), 6u);
    EXPECT_EQ (verin.getControls().customButtons[5]->getBounds(), juce::Rectangle<int> (700, 166, 114, 46));
    EXPECT_EQ (verin.getControls().customButtons[4]->getX(), 564);
    EXPECT_EQ (verin.getFamily().modeKey, "Verin_MO");
    // The control is held through a base pointer, so the cast also checks that a PrefixSlider was
    // built.
    const auto* strength = dynamic_cast<PrefixSlider*> (verin.getControls().strength.get());
    ASSERT_NE (strength, nullptr);
    EXPECT_TRUE (strength->getPrefix().isEmpty());

    // No card is plugged in here, and JUCE drops a triggered click on a disabled button, so the
    // page is enabled by hand.
    verin.setEnabled (true);
    verin.getControls().customButtons[5]->triggerClick();
    MessagePump::flush (5);
    ASSERT_EQ (fake.uiSends.size(), 1u);
    EXPECT_EQ (fake.uiSends[0][StandardHardwarePage::customEffectByte], 6);
}
} // namespace
