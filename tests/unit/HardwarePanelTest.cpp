// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/HardwarePanel.h"
#include "panels/hardware/KorvoHardware.h"
#include "panels/hardware/MarrowHardware.h"
#include "panels/hardware/Other.h"
#include "panels/hardware/TamselHardware.h"
#include "panels/hardware/VerinHardware.h"
#include "panels/hardware/VerinProHardware.h"
#include "platform/DebugLog.h"
#include "platform/ProgramFolder.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
// The container's rules need no card: it is built in a program folder without device
// libraries, so every page is inert.
struct HardwarePanelFixture : ::testing::Test
{
    // SetUp creates this folder but puts nothing in it, so a library looked up there cannot be
    // found.
    juce::File emptyFolder = juce::File (SORELL_TEST_ARTIFACTS_DIR).getChildFile ("no-libraries");
    std::unique_ptr<DebugLog::Capture> log;
    std::unique_ptr<HardwarePanel> panel;

    void SetUp() override
    {
        emptyFolder.createDirectory();
        // The override has to be in place before the panel is built below, because building it
        // starts the search for the libraries.
        ProgramFolder::overrideForTests (emptyFolder);
        // Capturing starts before the panel exists, so that load failures logged while it is being
        // built are counted too.
        log = std::make_unique<DebugLog::Capture>();
        panel = std::make_unique<HardwarePanel>();
    }

    void TearDown() override
    {
        // The panel goes while the override still stands. The override outlives the fixture, so
        // the real program folder is put back for the tests that follow.
        panel.reset();
        ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
    }

    juce::Component* shown() const { return panel->getShownPage(); }
};

TEST_F (HardwarePanelFixture, BuildsAPageOnlyWhenFirstNeededAndShowsNone)
{
    EXPECT_EQ (panel->getInstance(), panel.get());
    EXPECT_EQ (panel->getNumChildComponents(), 1) << "only the blank page, for the first frame";
    EXPECT_EQ (panel->getChildComponent (0), &panel->getOtherPage());
    // The five libraries are asked for off the message thread, none found.
    ASSERT_TRUE (MessagePump::runUntil ([this] { return panel->librariesReady(); }));
    // The wait above comes first because the loads finish on another thread. Whole lines are
    // compared, so other log output does not count.
    int failures = 0;
    for (const auto& line : log->lines())
        failures += line == "load hidctrllib fail" ? 1 : 0;
    EXPECT_EQ (failures, 5);
    // builtPage only looks a page up, whereas getPage would create the very page whose absence is
    // checked here.
    for (const auto& family : CardFamilies::table)
        EXPECT_EQ (panel->builtPage (family.model), nullptr) << "no event, no page";

    // The first getPage call builds the page and adds it as a child, taking the child count from 1
    // to 2.
    auto& tamsel = panel->getPage<TamselHardware>();
    EXPECT_EQ (panel->builtPage (CardModel::tamsel), &tamsel);
    EXPECT_EQ (&panel->getPage<TamselHardware>(), &tamsel) << "built once";
    EXPECT_EQ (panel->getNumChildComponents(), 2);
    for (auto* page : panel->getChildren())
    {
        EXPECT_FALSE (page->isVisible());
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 833, 341));
    }
    EXPECT_EQ (panel->getCurrentMode(), "OFF");
    EXPECT_FALSE (panel->getOtherPage().isEnabled());
    EXPECT_FALSE (panel->wantsSaveEffectButton()) << "no VerinPro page built";
    // Asking about the save button must not build the VerinPro page as a side effect, hence this
    // check after the question.
    EXPECT_EQ (panel->builtPage (CardModel::verinPro), nullptr);
}

TEST_F (HardwarePanelFixture, FirstCardStaysUntilItGoes)
{
    // The first argument is the new mode, "OFF" when a card has gone, and the second is the key of
    // the card reported.
    panel->setDeviceMode ("Tamsel_MO", "Tamsel_MO");
    EXPECT_EQ (shown(), &panel->getPage<TamselHardware>());

    panel->setDeviceMode ("Verin_MO", "Verin_MO");
    EXPECT_EQ (shown(), &panel->getPage<TamselHardware>()) << "the second card is ignored";

    panel->setDeviceMode ("OFF", "Verin_MO");
    EXPECT_EQ (shown(), &panel->getPage<TamselHardware>()) << "a card not on show going away changes nothing";

    // Verin was already reported gone above, so no card is left to take over and the shown page
    // becomes null.
    panel->setDeviceMode ("OFF", "Tamsel_MO");
    EXPECT_EQ (shown(), nullptr);
    EXPECT_EQ (panel->getCurrentMode(), "OFF");

    panel->setDeviceMode ("Verin_MO", "Verin_MO");
    EXPECT_EQ (shown(), &panel->getPage<VerinHardware>());
}

TEST_F (HardwarePanelFixture, GoneReportWithNothingShownChangesNothing)
{
    panel->setDeviceMode ("OFF", "Tamsel_MO");
    EXPECT_EQ (shown(), nullptr);
    EXPECT_EQ (panel->getCurrentMode(), "OFF");
}

TEST_F (HardwarePanelFixture, EachKeyPicksItsPage)
{
    // Each getPage call builds its page up front, so the loop compares fixed pointers. VerinP_MO
    // has a key but no page of its own and falls to the other page.
    const std::pair<const char*, juce::Component*> cases[] = {
        {"Verin_MO", &panel->getPage<VerinHardware>()},       {"Tamsel_MO", &panel->getPage<TamselHardware>()},
        {"VerinPro_MO", &panel->getPage<VerinProHardware>()}, {"Marrow_MO", &panel->getPage<MarrowHardware>()},
        {"Korvo_MO", &panel->getPage<KorvoHardware>()},       {"VerinP_MO", &panel->getOtherPage()},
    };
    for (const auto& [key, page] : cases)
    {
        panel->setDeviceMode (key, key);
        EXPECT_EQ (shown(), page) << key;
        EXPECT_EQ (panel->getCurrentMode(), key);
        // Without this the first card would stay on show and each later key would be ignored.
        panel->setDeviceMode ("OFF", key);
    }
}

TEST_F (HardwarePanelFixture, UnknownKeyShowsOtherUntilThatSameKeyGoes)
{
    panel->setDeviceMode ("Lunet_XX", "Lunet_XX");
    EXPECT_EQ (shown(), &panel->getOtherPage());

    // A known card coming and going does not displace the unknown one, since only the key on show
    // can clear the page.
    panel->setDeviceMode ("Tamsel_MO", "Tamsel_MO");
    panel->setDeviceMode ("OFF", "Tamsel_MO");
    EXPECT_EQ (shown(), &panel->getOtherPage());

    panel->setDeviceMode ("OFF", "Lunet_XX");
    EXPECT_EQ (shown(), nullptr);
}

TEST_F (HardwarePanelFixture, PagesOfMissingLibrariesStayInertAndUnplugged)
{
    EXPECT_FALSE (panel->getPage<TamselHardware>().isEnabled());
    EXPECT_FALSE (panel->getPage<VerinProHardware>().getLibrary().isLoaded());
    EXPECT_FALSE (panel->wantsSaveEffectButton());
    // The page was built above, so the call meets a page whose library is not loaded. Returning
    // normally is the whole check.
    panel->saveVerinProEffect(); // skipped without the library
}
} // namespace
