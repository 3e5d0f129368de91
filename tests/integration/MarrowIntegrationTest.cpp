// SPDX-License-Identifier: GPL-3.0-or-later
#include "integration/RoutingModePageFixture.h"
#include "panels/hardware/MarrowHardware.h"

namespace
{
// Plays a simulated card of the Marrow family against the panel's page for it: a changed control
// must show up in the card's own ui block, a changed mode also in the driver's routing. Tests plug
// a card with plugMarrow, which waits until the page holds the same block as the card, then act on
// the page's controls and poll the simulator's state. The model and software version given at
// plugging decide which controls are enabled and whether the software rack is accepted.
class MarrowIntegration : public RoutingModePageFixture
{
protected:
    MarrowHardware& page() { return panel->getPage<MarrowHardware>(); }
    MarrowPageControls& controls() { return page().getControls(); }

    void plugMarrow (const char* model, const char* software)
    {
        // The hardware version is fixed, so the tests' cards differ only in model and software
        // version.
        client ("plug", "marrow", "--model", model, "--software", software, "--hardware", "1.0.2");
        // The UI block follows the present report: the page has it once its copy is the card's.
        ASSERT_TRUE (waitFor ([this]
                              { return panel->getShownPage() == &page() && pageHolds (page().getUiParams().bytes(), "marrow", "ui"); }));
    }

    bool waitForUi (int index, int value) { return waitForCardByte ("marrow", "ui", index, value); }

    juce::String cardUi() { return state()["cards"]["marrow"]["ui"].toString(); }

    void chooseMode (int item) { controls().mode.setSelectedId (item, juce::sendNotificationSync); }
};

TEST_F (MarrowIntegration, MarrowCardsControlsReachTheCardAndItsModesTheRouting)
{
    // Without this extra route the cells might already equal the hardware default, and the wait
    // for the reset would prove nothing.
    client ("set", "driver", "cell", "0", "12", "1");
    plugMarrow ("Marrow", "1.2.0");
    EXPECT_EQ (panel->getCurrentMode(), "Marrow_MO");
    ASSERT_TRUE (waitFor ([this] { return messageLine().contains (utf8 ("型号(Marrow)")); })) << messageLine();
    EXPECT_TRUE (waitForRouting (RouteMatrix::hardwareModeDefault()));
    // The card's own settings are shown.
    EXPECT_EQ (controls().monitor.getValue(), 5.0);
    EXPECT_TRUE (controls().promptOn.getToggleState());
    EXPECT_TRUE (controls().powerAuto.getToggleState());
    EXPECT_EQ (controls().mode.getSelectedId(), 2);

    controls().bluetoothOn.triggerClick();
    EXPECT_TRUE (waitForUi (MarrowHardware::bluetoothByte, 1));
    controls().phantomOn.triggerClick();
    EXPECT_TRUE (waitForUi (MarrowHardware::phantomByte, 1));
    // Item ids are one above the stored value, since a JUCE combo box keeps id 0 for no selection:
    // item 3 writes 2.
    controls().noise.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_TRUE (waitForUi (MarrowHardware::noiseByte, 2));
    controls().channelsFour.triggerClick();
    EXPECT_TRUE (waitForUi (MarrowHardware::channelsByte, 1));
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("录音四通道的切换需要声卡断开和电脑的连接，再重新接入才生效!"));

    chooseMode (MarrowHardware::softwareRackItem);
    EXPECT_TRUE (waitForUi (MarrowHardware::softwareRackByte, 1));
    EXPECT_TRUE (waitForRouting (RouteMatrix::softwareModeDefault()));
    // Leaving the rack takes two bytes: the rack flag goes back to 0 and item 4 writes mode 3.
    chooseMode (4);
    EXPECT_TRUE (waitForUi (MarrowHardware::softwareRackByte, 0));
    EXPECT_TRUE (waitForUi (MarrowHardware::modeByte, 3));
    EXPECT_TRUE (waitForRouting (RouteMatrix::hardwareModeDefault()));
}

TEST_F (MarrowIntegration, LunetMaySwitchChannelsAndUseTheRackButHasNoPowerOrPhantom)
{
    plugMarrow ("Lunet", "1.1.0");
    ASSERT_TRUE (waitFor ([this] { return messageLine().contains (utf8 ("型号(Lunet)")); })) << messageLine();
    EXPECT_TRUE (controls().channelsTwo.isEnabled());
    for (auto* toggle :
         {&controls().phantomOff, &controls().phantomOn, &controls().powerAuto, &controls().powerAlwaysOn})
        EXPECT_FALSE (toggle->isEnabled());

    chooseMode (MarrowHardware::softwareRackItem);
    EXPECT_TRUE (waitForUi (MarrowHardware::softwareRackByte, 1));
    EXPECT_TRUE (waitForRouting (RouteMatrix::softwareModeDefault()));
}

TEST_F (MarrowIntegration, OlderMarrowIsRefusedTheRackAndNothingChanges)
{
    plugMarrow ("Marrow", "1.1.0");
    // The card's arrival puts the driver into the hardware mode's routing first.
    ASSERT_TRUE (waitForRouting (RouteMatrix::hardwareModeDefault()));
    // Set only after the arrival's reset, which would wipe it. A refused choice that still reset
    // the routing to the hardware default would now change the cells.
    client ("set", "driver", "cell", "0", "12", "1");
    const auto routing = driverCells();
    const auto block = cardUi();

    chooseMode (MarrowHardware::softwareRackItem);
    // No wait is needed, because the synchronous notification runs the box's handler before
    // chooseMode returns. The ASSERT keeps back() off an empty list.
    ASSERT_FALSE (dialogs->shown.empty());
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("需要升级软件才能获得保存软件模式的设置，升级码:731"));
    EXPECT_EQ (controls().mode.getSelectedId(), 2);
    EXPECT_EQ (cardUi(), block);
    EXPECT_EQ (driverCells(), routing);
    // The counter also catches a block sent with unchanged bytes, which the comparison above
    // cannot see.
    EXPECT_EQ (static_cast<int> (state()["cards"]["marrow"]["sends"]["ui"]), 0);
}

TEST_F (MarrowIntegration, DriverHeldByAnotherDeviceIsAskedAboutWhenTheCardArrives)
{
    takeDriverDown();
    client ("endpoint", "add", "BRIVEL PRO Audio Out 1/2 (USB)");
    // The answer is laid ready before plugging, because the question comes up while the card's
    // arrival is handled.
    dialogs->confirmAnswers = {false};
    plugMarrow ("Marrow", "1.2.0");
    ASSERT_EQ (questionsAsked(), 1);
    EXPECT_EQ (soundSettings->opened, 0) << "the user said no";
    EXPECT_TRUE (page().isEnabled());
}
} // namespace
