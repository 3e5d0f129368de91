// SPDX-License-Identifier: GPL-3.0-or-later
#include "integration/HardwarePageFixture.h"

namespace
{
// Checks both directions between a simulated card and its hardware page. A test plugs a card, then
// either works a control and waits for the byte in the card's "ui" or "user" block, or changes the
// card through the simulator client and waits for the page to follow. Results are awaited with the
// message loop running, not read straight after the call. The last two tests bring in a Verin
// card, to compare the pages and to see which one the panel shows.
class TamselIntegration : public HardwarePageFixture
{
};

TEST_F (TamselIntegration, PluggedCardIsShownAndNamedInTheMessageLine)
{
    plugTamsel();
    auto& page = panel->getPage<TamselHardware>();
    EXPECT_TRUE (page.isEnabled());
    EXPECT_EQ (panel->getCurrentMode(), "Tamsel_MO");
    ASSERT_TRUE (waitFor ([this] { return messageLine().contains (utf8 ("找到HID设备")); }));
    // The wait above needs only the found-device words, so a wrong version fails here with the
    // text printed and not as a timeout.
    EXPECT_TRUE (messageLine().endsWith (utf8 ("找到HID设备，声卡版本:硬件版本(1.0.1),软件版本(1.2.0),型号(Tamsel)")))
        << messageLine();

    client ("unplug", "tamsel");
    ASSERT_TRUE (waitFor ([this] { return panel->getShownPage() == nullptr; }));
    EXPECT_FALSE (page.isEnabled());
    EXPECT_TRUE (waitFor ([this] { return messageLine().endsWith (utf8 ("没找到HID设备")); })) << messageLine();
}

TEST_F (TamselIntegration, ControlsWriteTheCardsBlocks)
{
    plugTamsel();
    auto& controls = panel->getPage<TamselHardware>().getControls();

    controls.strength->setValue (17.0, juce::sendNotificationSync);
    EXPECT_TRUE (waitForCardByte ("tamsel", "ui", StandardHardwarePage::strengthByte, 17));

    controls.chargingOn.triggerClick();
    EXPECT_TRUE (waitForCardByte ("tamsel", "ui", StandardHardwarePage::chargingByte, 1));

    controls.advancedTab.triggerClick();
    ASSERT_TRUE (waitFor ([&] { return controls.coefficients[2].isVisible(); }));
    // The box's index is the byte's offset in the "user" block and the item id is the value
    // stored: box 2 with id 11 makes byte 2 equal 11.
    controls.coefficients[2].setSelectedId (11, juce::sendNotificationSync);
    EXPECT_TRUE (waitForCardByte ("tamsel", "user", 2, 11));
    controls.coefficients[6].setSelectedId (25, juce::sendNotificationSync);
    EXPECT_TRUE (waitForCardByte ("tamsel", "user", 6, 25));
}

TEST_F (TamselIntegration, CardsOwnChangeIsShownAtItsRefresh)
{
    plugTamsel();
    auto& controls = panel->getPage<TamselHardware>().getControls();
    client ("set", "tamsel", "ui", "25", "13");
    EXPECT_TRUE (waitFor ([&] { return controls.strength->getValue() == 13.0; }));
    client ("set", "tamsel", "ui", "51", "1");
    EXPECT_TRUE (waitFor ([&] { return controls.dvd.getToggleState(); }));
    EXPECT_FALSE (controls.cd.getToggleState());
}

TEST_F (TamselIntegration, VerinHasSixCustomEffectButtonsAndTamselFour)
{
    EXPECT_EQ (panel->getPage<TamselHardware>().getControls().customButtons.size(), 4u);
    client ("plug", "verin");
    ASSERT_TRUE (waitFor ([this] { return panel->getShownPage() == &panel->getPage<VerinHardware>(); }));
    auto& buttons = panel->getPage<VerinHardware>().getControls().customButtons;
    ASSERT_EQ (buttons.size(), 6u);
    EXPECT_TRUE (buttons[5]->isVisible());
    // The block counts buttons from 1, so index 5 arrives as 6.
    buttons[5]->triggerClick();
    EXPECT_TRUE (waitForCardByte ("verin", "ui", StandardHardwarePage::customEffectByte, 6));
}

TEST_F (TamselIntegration, SecondCardWaitsUntilTheFirstGoes)
{
    plugTamsel();
    client ("plug", "verin");
    // The expected outcome is that the shown page stays, which gives no condition to wait for, so
    // the loop just runs for a while.
    MessagePump::flush (100);
    EXPECT_EQ (panel->getShownPage(), &panel->getPage<TamselHardware>());
    EXPECT_TRUE (panel->getPage<VerinHardware>().isEnabled()) << "the second card's page follows its card unseen";
    client ("unplug", "tamsel");
    ASSERT_TRUE (waitFor ([this] { return panel->getShownPage() == nullptr; }));
}
} // namespace
