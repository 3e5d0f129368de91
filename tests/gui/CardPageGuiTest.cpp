// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with a simulated Tamsel card: its page on both tabs as a person
// sees it, and a click on a switch reaching the card. Screenshots stay in build/test-artifacts.
#include "gui/PanelUnderXvfb.h"
#include "support/SimulatorFixture.h"

namespace
{
// Where the hardware page sits in the main content.
const juce::Point<int> pageOrigin{47, 137};

// Pixels of the strength bar's fill (its thumb colour drawn over the page) in an area.
int barPixels (const juce::Image& shot, juce::Rectangle<int> pageArea)
{
    const auto area = pageArea + pageOrigin + PanelUnderXvfb::contentOrigin();
    int count = 0;
    const juce::Image::BitmapData pixels (shot, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            if (c.getBlue() > 160 && c.getRed() < 120 && c.getGreen() > 100 && c.getGreen() < 170)
                ++count;
        }
    return count;
}

int changedPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> pageArea)
{
    const auto area = pageArea + pageOrigin + PanelUnderXvfb::contentOrigin();
    const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (after, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelColour (x, y) != b.getPixelColour (x, y))
                ++count;
    return count;
}

const juce::Rectangle<int> strengthArea{100, 54, 160, 26};
const juce::Rectangle<int> firstComboArea{140, 54, 120, 26};

class CardPageGui : public SimulatorFixture
{
protected:
    juce::Image waitForShot (PanelUnderXvfb& panel, const juce::String& name,
                             const std::function<bool (const juce::Image&)>& condition)
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            auto shot = panel.screenshot (name);
            if (shot.isValid() && condition (shot))
                return shot;
            juce::Thread::sleep (200);
        }
        return {};
    }

    int cardByte (int index)
    {
        const auto hex = state()["cards"]["tamsel"]["ui"].toString();
        return hex.substring (index * 2, index * 2 + 2).getHexValue32();
    }

    bool waitForCardByte (int index, int value)
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            if (cardByte (index) == value)
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    }

    static bool click (PanelUnderXvfb& panel, juce::Rectangle<int> pageBounds)
    {
        return panel.click (pageBounds.getCentre() + pageOrigin);
    }
};

TEST_F (CardPageGui, TamselPageOnBothTabsAndASwitchReachesTheCard)
{
    client ("plug", "tamsel", "--model", "Tamsel", "--software", "1.2.0", "--hardware", "1.0.1");
    client ("set", "tamsel", "ui", "25", "14", "--event", "none");
    client ("set", "tamsel", "ui", "52", "0", "--event", "none");

    PanelUnderXvfb panel (runtimeFolder());
    ASSERT_TRUE (panel.started()) << panel.error();

    // The normal tab: the strength bar filled to 14 of 20 in its colour.
    const auto normal = waitForShot (panel, "card_page_tamsel_normal",
                                     [] (const juce::Image& shot) { return barPixels (shot, strengthArea) > 500; });
    ASSERT_TRUE (normal.isValid()) << "the Tamsel page shows its strength bar";

    ASSERT_TRUE (click (panel, {462, 54, 68, 26})) << panel.error(); // "  打开"
    EXPECT_TRUE (waitForCardByte (52, 1)) << "the click on the charging switch reaches the card";

    juce::Thread::sleep (600); // a second click at once would count as a double click
    ASSERT_TRUE (click (panel, {416, 0, 400, 24})) << panel.error(); // "高级设置"
    const auto advanced = waitForShot (panel, "card_page_tamsel_advanced",
                                       [] (const juce::Image& shot) { return barPixels (shot, strengthArea) < 20; });
    ASSERT_TRUE (advanced.isValid()) << "the advanced tab hides the normal tab's controls";
    EXPECT_GT (changedPixels (normal, advanced, firstComboArea), 200) << "a coefficient box stands where nothing was";
    EXPECT_TRUE (panel.panelRunning());
}
} // namespace
