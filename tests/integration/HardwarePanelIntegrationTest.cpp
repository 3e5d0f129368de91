// SPDX-License-Identifier: GPL-3.0-or-later
#include "integration/HardwarePageFixture.h"

#include "panels/hardware/VerinProHardware.h"

namespace
{
// Each test gets the main content, the hardware panel and ready card libraries from the base
// fixture, and plugs its card through the simulator client.
class HardwarePanelIntegration : public HardwarePageFixture
{
};

TEST_F (HardwarePanelIntegration, SaveEffectButtonHasTheVerinProCardStoreItsEffect)
{
    ASSERT_TRUE (panel->getPage<VerinProHardware>().getLibrary().isLoaded());
    client ("plug", "verinp");
    auto& saveButton = dynamic_cast<juce::Button&> (*main->findChildWithID ("saveEffectButton"));
    saveButton.triggerClick();
    // The click runs later on the message loop, so the simulator's own save count is polled until
    // it shows one.
    EXPECT_TRUE (waitFor ([this] { return static_cast<int> (state()["cards"]["verinp"]["effectSaves"]) == 1; }));
    EXPECT_FALSE (saveButton.getToggleState());
}
TEST_F (HardwarePanelIntegration, OnlyThePluggedCardsPageIsBuilt)
{
    // This has to run before the plug, since plugging is what makes a page appear.
    for (const auto& family : CardFamilies::table)
        EXPECT_EQ (panel->builtPage (family.model), nullptr) << "no card, no page";
    plugTamsel();
    EXPECT_NE (panel->builtPage (CardModel::tamsel), nullptr);
    EXPECT_TRUE (panel->getPage<TamselHardware>().isEnabled()) << "the page took the events that built it";
    // One card's arrival must not build the pages of the other four families.
    for (const auto model : {CardModel::verin, CardModel::verinPro, CardModel::marrow, CardModel::korvo})
        EXPECT_EQ (panel->builtPage (model), nullptr);
}
} // namespace
