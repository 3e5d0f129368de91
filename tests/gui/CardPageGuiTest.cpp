// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with a simulated Tamsel card: its page on both tabs as a person
// sees it, and a click on a switch reaching the card. Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "platform/Utf8.h"

namespace
{
// Pixels of the strength bar's fill in an area of the page.
int barPixels (const juce::Image& shot, juce::Rectangle<int> pageArea)
{
    return EndToEndGui::matchingPixels (shot, EndToEndGui::onPage (pageArea), EndToEndGui::sliderBlue);
}

const juce::Rectangle<int> strengthArea{100, 54, 160, 26};
const juce::Rectangle<int> firstComboArea{140, 54, 120, 26};
const juce::Rectangle<int> chargingOff{370, 54, 68, 26};
const juce::Rectangle<int> chargingOn{462, 54, 68, 26};

using CardPageGui = EndToEndGui;

TEST_F (CardPageGui, TamselPageOnBothTabsAndASwitchReachesTheCard)
{
    client ("plug", "tamsel", "--model", "Tamsel", "--software", "1.2.0", "--hardware", "1.0.1");
    client ("set", "tamsel", "ui", "25", "14", "--event", "none");
    client ("set", "tamsel", "ui", "52", "0", "--event", "none");
    ASSERT_TRUE (startPanel());

    // The normal tab: the strength bar filled to 14 of 20 in its colour.
    const auto normal = waitForShot ("card_page_tamsel_normal",
                                     [] (const juce::Image& shot) { return barPixels (shot, strengthArea) > 500; });
    ASSERT_TRUE (normal.isValid()) << "the Tamsel page shows its strength bar";
    EXPECT_TRUE (reads (normal, {"hardwarePage", "tamsel", "normalTab"}, utf8 ("常规设置")));
    EXPECT_TRUE (reads (normal, {"hardwarePage", "tamsel", "advancedTab"}, utf8 ("高级设置")));

    ASSERT_TRUE (click (onPage (chargingOn))) << panel().error(); // "  打开"
    EXPECT_TRUE (waitForByte ("tamsel", "ui", 52, 1)) << "the click on the charging switch reaches the card";
    EXPECT_TRUE (
        waitForShot ("card_page_tamsel_charging_on", [] (const juce::Image& shot)
                     { return switchedOn (shot, onPage (chargingOn)) && !switchedOn (shot, onPage (chargingOff)); })
            .isValid())
        << "the switch is drawn on, its other half off";

    // The tab lies far from the switch: the two clicks are never taken for a double click.
    ASSERT_TRUE (click (onPage ({416, 0, 400, 24}))) << panel().error(); // "高级设置"
    const auto advanced = waitForShot ("card_page_tamsel_advanced",
                                       [] (const juce::Image& shot) { return barPixels (shot, strengthArea) < 20; });
    ASSERT_TRUE (advanced.isValid()) << "the advanced tab hides the normal tab's controls";
    EXPECT_GT (differingPixels (normal, advanced, onPage (firstComboArea)), 200)
        << "a coefficient box stands where nothing was";
    EXPECT_TRUE (panel().panelRunning());
}
} // namespace
