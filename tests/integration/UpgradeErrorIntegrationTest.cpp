// SPDX-License-Identifier: GPL-3.0-or-later
// An upgrade that the card ends with its error status, on every page that upgrades a card.
#include "integration/VerinProFixture.h"
#include "device/CardFamilies.h"
#include "device/MessageCodes.h"
#include "panels/hardware/MarrowHardware.h"

#include <functional>
#include <ostream>

namespace
{
struct UpgradeErrorCase
{
    const char* page;
    const char* family;
    const char* model;
    const char* software;
    // The upgrade trigger: its place in the card's UI block, and its value in the page's copy.
    int trigger;
    std::function<juce::Component& (HardwarePanel&)> pageOf;
    std::function<FirmwareUpgrade& (HardwarePanel&)> flowOf;
    std::function<int (HardwarePanel&)> triggerOf;
};

void PrintTo (const UpgradeErrorCase& c, std::ostream* out)
{
    *out << c.page;
}

template <typename Page>
UpgradeErrorCase upgradeCase (const char* family, const char* model, const char* software, int (*trigger) (Page&))
{
    return {model,
            family,
            model,
            software,
            CardFamilies::of (Page::model).triggerByte,
            [] (HardwarePanel& panel) -> juce::Component& { return panel.getPage<Page>(); },
            [] (HardwarePanel& panel) -> FirmwareUpgrade& { return panel.getPage<Page>().getFirmware(); },
            [trigger] (HardwarePanel& panel) { return trigger (panel.getPage<Page>()); }};
}

std::vector<UpgradeErrorCase> upgradeErrorCases()
{
    return {
        upgradeCase<TamselHardware> ("tamsel", "Tamsel", "1.2.0", [] (TamselHardware& page)
                                     { return int (page.getUiParams()[StandardHardwarePage::triggerByte]); }),
        upgradeCase<MarrowHardware> ("marrow", "Marrow", "1.2.0", [] (MarrowHardware& page)
                                     { return int (page.getUiParams()[size_t (page.getFamily().triggerByte)]); }),
        upgradeCase<VerinProHardware> ("verinp", "VerinPro", "1.1.5", [] (VerinProHardware& page)
                                       { return int (page.getBlocks().ui().at (VerinProBlocks::triggerByte)); }),
    };
}

// The VerinPro page keeps its preset files in the test's own folder.
class UpgradeEndingInAnError : public VerinProFixture, public ::testing::WithParamInterface<UpgradeErrorCase>
{
};

TEST_P (UpgradeEndingInAnError, ShowsTheErrorAndTakesBackTheTrigger)
{
    const auto& c = GetParam();
    auto& flow = c.flowOf (*panel);
    client ("plug", c.family, "--model", c.model, "--software", c.software, "--hardware", "3.1.0");
    // The page has the card's trigger once it has read the card's UI block.
    ASSERT_TRUE (waitFor (
        [&]
        {
            return panel->getShownPage() == &c.pageOf (*panel) &&
                   c.triggerOf (*panel) == cardByte (c.family, "ui", c.trigger);
        }));

    // Slow enough that the error comes while the upgrade runs.
    client ("set", c.family, "pace", "100000");
    client ("offer", c.family, "UP-731", "9.0.0", utf8 ("修复"));
    flow.getCodeEditor().setText ("UP-731");
    flow.getCheckButton().triggerClick();
    ASSERT_TRUE (waitFor ([&] { return flow.getStartButton().isEnabled(); }));
    dialogs->confirmAnswers = {true};
    flow.getStartButton().triggerClick();
    // The card's report of the started upgrade is on the page before the error comes: a late
    // one would read the error status with no upgrade running any more, and take it away.
    ASSERT_TRUE (waitFor ([&] { return flow.isUpgrading() && flow.getProgressText() == utf8 ("擦除设备程序"); }))
        << flow.getProgressText();

    client ("progress", c.family, "fail");
    ASSERT_TRUE (waitFor ([&] { return flow.getProgressText() == utf8 ("升级出错，请拔插声卡再升级！"); }))
        << flow.getProgressText();
    EXPECT_DOUBLE_EQ (flow.getProgress(), 1.0);
    EXPECT_FALSE (flow.isUpgrading());
    EXPECT_FALSE (flow.getStartButton().isEnabled());
    EXPECT_TRUE (flow.getCodeEditor().isEmpty());
    // The card put its trigger back and said so: the page's copy follows, so the next change
    // of a control does not send the start request again.
    EXPECT_TRUE (waitFor ([&] { return c.triggerOf (*panel) == 0; }));

    // The card repeats the status with no upgrade running any more: the error goes.
    client ("event", c.family, int (HidEvent::progress));
    EXPECT_TRUE (waitFor ([&] { return flow.getProgressText().isEmpty(); })) << flow.getProgressText();
    EXPECT_DOUBLE_EQ (flow.getProgress(), 0.0);
}

INSTANTIATE_TEST_SUITE_P (Pages, UpgradeEndingInAnError, ::testing::ValuesIn (upgradeErrorCases()),
                          [] (const ::testing::TestParamInfo<UpgradeErrorCase>& info) { return info.param.page; });
} // namespace
