// SPDX-License-Identifier: GPL-3.0-or-later
#include "integration/HardwarePageFixture.h"

namespace
{
// Drives the upgrade controls of the Tamsel page against a simulated card. The trigger byte
// follows the stages: 1 once a check has found an offer, 2 once the upgrade is confirmed, and 0
// again when the card has finished.
class FirmwareIntegration : public HardwarePageFixture
{
protected:
    FirmwareUpgrade& flow() { return panel->getPage<TamselHardware>().getFirmware(); }

    // The offer for a code, found through "检查升级".
    void findUpdate()
    {
        plugTamsel();
        client ("set", "tamsel", "pace", "40");
        // A step of 147 appears on the page as 14.7%, the text the whole upgrade looks for.
        client ("set", "tamsel", "step", "147");
        client ("offer", "tamsel", "SR-731", "1.3.0", utf8 ("修复回声"));
        flow().getCodeEditor().setText ("SR-731");
        flow().getCheckButton().triggerClick();
        ASSERT_TRUE (waitFor ([this] { return flow().getStartButton().isEnabled(); }));
        EXPECT_EQ (flow().getNewVersionText(), "1.3.0");
    }

    void startConfirmed()
    {
        // The answer has to be in place before the click that asks for it. The start button going
        // dead then shows that the upgrade has begun.
        dialogs->confirmAnswers = {true};
        flow().getStartButton().triggerClick();
        ASSERT_TRUE (waitFor ([this] { return !flow().getStartButton().isEnabled(); }));
    }
};

TEST_F (FirmwareIntegration, WholeUpgradeFromCheckToComplete)
{
    findUpdate();
    ASSERT_FALSE (dialogs->shown.empty());
    EXPECT_EQ (dialogs->shown.back().text,
               utf8 ("正在查询可升级的固件，请查看升级按钮的状态，有新的版本，升级按钮会变成可按状态"));
    startConfirmed();
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("原始版本:1.2.0，将要升级到版本:1.3.0\n本次升级内容:修复回声"));

    juce::StringArray seen;
    ASSERT_TRUE (waitFor (
        [&]
        {
            // Each poll records the text before comparing it, so stages that have passed by the
            // time the wait ends can still be checked.
            seen.addIfNotAlreadyThere (flow().getProgressText());
            return flow().getProgressText() == utf8 ("升级完成！");
        }));
    EXPECT_TRUE (seen.contains ("14.7%")) << seen.joinIntoString (" | ");
    EXPECT_DOUBLE_EQ (flow().getProgress(), 1.0);
    EXPECT_TRUE (flow().getCodeEditor().isEmpty());
    EXPECT_FALSE (flow().getStartButton().isEnabled());
    // The card's reset may reach the page after the completion text does, so it is waited for
    // rather than read once.
    ASSERT_TRUE (waitFor (
        [this] { return panel->getPage<TamselHardware>().getUiParams()[StandardHardwarePage::triggerByte] == 0; }))
        << "the card's reset of its trigger reaches the page's copy";
}

TEST_F (FirmwareIntegration, TriggerByteIsSentAsTwo)
{
    findUpdate();
    EXPECT_EQ (panel->getPage<TamselHardware>().getUiParams()[StandardHardwarePage::triggerByte], 1);
    // Slows the job down, so that the card has not finished and put the byte back to 0 before it
    // is read.
    client ("set", "tamsel", "pace", "100000");
    startConfirmed();
    EXPECT_EQ (cardByte ("tamsel", "ui", StandardHardwarePage::triggerByte), 2);
    EXPECT_EQ (state()["cards"]["tamsel"]["update"]["job"].toString(), "upgrade");
}

TEST_F (FirmwareIntegration, UnplugMidUpgradeResetsThePage)
{
    findUpdate();
    client ("set", "tamsel", "pace", "100000");
    startConfirmed();
    // The unplug has to land while the job is running, and the erase text shows that it is.
    ASSERT_TRUE (waitFor ([this] { return flow().getProgressText() == utf8 ("擦除设备程序"); }));
    client ("unplug", "tamsel");
    ASSERT_TRUE (waitFor ([this] { return !panel->getPage<TamselHardware>().isEnabled(); }));
    EXPECT_EQ (flow().getProgressText(), utf8 ("等待升级"));
    EXPECT_DOUBLE_EQ (flow().getProgress(), 0.0);
    EXPECT_FALSE (flow().getStartButton().isEnabled());
    EXPECT_EQ (panel->getShownPage(), nullptr);
}

TEST_F (FirmwareIntegration, RefusedConfirmationStartsNothing)
{
    findUpdate();
    dialogs->confirmAnswers = {false};
    // findUpdate has already left a notice in the list, so growth past this count is what shows
    // that the confirmation was asked.
    const auto asked = dialogs->shown.size();
    flow().getStartButton().triggerClick();
    // The click is handled once it has asked; anything it sent would have gone meanwhile.
    ASSERT_TRUE (waitFor ([&] { return dialogs->shown.size() > asked; }));
    EXPECT_EQ (dialogs->shown.back().kind, "confirm");
    EXPECT_TRUE (flow().getStartButton().isEnabled());
    // Still the 1 from the check, not the 2 that a confirmed start sends.
    EXPECT_EQ (cardByte ("tamsel", "ui", StandardHardwarePage::triggerByte), 1);
    EXPECT_EQ (state()["cards"]["tamsel"]["update"]["job"].toString(), "none");
}
} // namespace
