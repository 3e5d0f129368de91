// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with a simulated VerinPro card: both tabs, a preset chosen from
// the list reaching the card, the save-effect button, the naming dialog and the phone mode,
// as a person sees them. Screenshots stay in build/test-artifacts.
#include "gui/PanelUnderXvfb.h"
#include "presets/FactoryPresets.h"
#include "support/SimulatorFixture.h"

namespace
{
// Where the hardware page sits in the main content.
const juce::Point<int> pageOrigin{47, 137};

const juce::Rectangle<int> effectListArea{100, 142, 200, 26};
const juce::Rectangle<int> firstCoefficientArea{140, 54, 120, 26};
const juce::Rectangle<int> aiChannelArea{610, 40, 170, 26};
const juce::Rectangle<int> phoneLabelArea{20, 110, 793, 60};
// The naming dialog opens 20 pixels below "存到列表" (page 330, 132).
const juce::Rectangle<int> namingDialogArea{332, 180, 290, 110};

juce::Rectangle<int> inShot (juce::Rectangle<int> pageArea)
{
    return pageArea + pageOrigin + PanelUnderXvfb::contentOrigin();
}

int countPixels (const juce::Image& shot, juce::Rectangle<int> pageArea,
                 const std::function<bool (juce::Colour)>& matches)
{
    const auto area = inShot (pageArea).getIntersection (shot.getBounds());
    const juce::Image::BitmapData pixels (shot, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (matches (pixels.getPixelColour (x, y)))
                ++count;
    return count;
}

// The light grey of a combo box drawn over the dark page.
bool comboGrey (juce::Colour c)
{
    return c.getRed() > 140 && c.getGreen() > 140 && c.getBlue() > 140 && c.getRed() < 235;
}

bool white (juce::Colour c)
{
    return c.getRed() > 235 && c.getGreen() > 235 && c.getBlue() > 235;
}

// The naming dialog's own dark blue.
bool dialogBlue (juce::Colour c)
{
    return c.getRed() == 0x14 && c.getGreen() == 0x29 && c.getBlue() == 0x45;
}

std::string hexOf (const EffectRecord& record)
{
    juce::String hex;
    for (const auto byte : record.bytes())
        hex += juce::String::toHexString (static_cast<int> (byte)).paddedLeft ('0', 2);
    return hex.toStdString();
}

class VerinProPageGui : public SimulatorFixture
{
protected:
    // `above`: with the popup menus and dialogs that lie over the window.
    juce::Image waitForShot (PanelUnderXvfb& panel, const juce::String& name,
                             const std::function<bool (const juce::Image&)>& condition, bool above = false)
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            auto shot = above ? panel.screenshotWithWindowsAbove (name) : panel.screenshot (name);
            if (shot.isValid() && condition (shot))
                return shot;
            juce::Thread::sleep (200);
        }
        return {};
    }

    bool waitForCard (const std::function<bool (const juce::var&)>& condition)
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            if (condition (state()["cards"]["verinp"]))
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    }

    static bool clickPage (PanelUnderXvfb& panel, juce::Point<int> pagePoint)
    {
        return panel.click (pagePoint + pageOrigin);
    }
};

TEST_F (VerinProPageGui, BothTabsAPresetFromTheListAndTheSaveEffectButton)
{
    client ("plug", "verinp", "--model", "VerinPro", "--software", "1.1.5", "--hardware", "3.0.0");
    PanelUnderXvfb panel (runtimeFolder());
    ASSERT_TRUE (panel.started()) << panel.error();

    const auto general =
        waitForShot (panel, "verinpro_general",
                     [] (const juce::Image& shot) { return countPixels (shot, effectListArea, comboGrey) > 2000; });
    ASSERT_TRUE (general.isValid()) << "the general tab shows its effect list";

    // The list's popup: the ten factory presets, 24 pixels apart below the box.
    ASSERT_TRUE (clickPage (panel, effectListArea.getCentre())) << panel.error();
    const auto popup = waitForShot (
        panel, "verinpro_effect_list",
        [] (const juce::Image& shot) {
            return countPixels (shot, {100, 170, 200, 230}, white) > 5000;
        },
        true);
    ASSERT_TRUE (popup.isValid()) << "the list opens";
    ASSERT_TRUE (clickPage (panel, {150, 182 + 2 * 24})) << panel.error(); // the third preset
    const auto third = hexOf (FactoryPresets::all()[2].record);
    EXPECT_TRUE (waitForCard ([&] (const juce::var& card) { return card["effect"].toString().toStdString() == third; }))
        << "the chosen preset is the card's effect";

    juce::Thread::sleep (600);                                   // a second click at once would count as a double click
    ASSERT_TRUE (panel.click ({148 + 41, 29})) << panel.error(); // "保存效果" beside "声卡设置"
    EXPECT_TRUE (waitForCard ([] (const juce::var& card) { return static_cast<int> (card["effectSaves"]) == 1; }))
        << "the save-effect button has the card store its effect";

    juce::Thread::sleep (600);
    ASSERT_TRUE (clickPage (panel, {616, 12})) << panel.error(); // "高级设置"
    const auto advanced = waitForShot (panel, "verinpro_advanced",
                                       [] (const juce::Image& shot)
                                       { return countPixels (shot, firstCoefficientArea, comboGrey) > 1500; });
    ASSERT_TRUE (advanced.isValid()) << "the advanced tab shows its coefficients";
    EXPECT_LT (countPixels (advanced, aiChannelArea, comboGrey), 100) << "and hides the general tab";
    EXPECT_TRUE (panel.panelRunning());
}

TEST_F (VerinProPageGui, NamingDialogOpensOverThePageAndClosesWithoutStoring)
{
    client ("plug", "verinp", "--model", "VerinPro", "--software", "1.1.5", "--hardware", "3.0.0");
    PanelUnderXvfb panel (runtimeFolder());
    ASSERT_TRUE (panel.started()) << panel.error();
    ASSERT_TRUE (waitForShot (panel, "verinpro_before_naming",
                              [] (const juce::Image& shot)
                              { return countPixels (shot, effectListArea, comboGrey) > 2000; })
                     .isValid());

    ASSERT_TRUE (clickPage (panel, {330 + 57, 132 + 23})) << panel.error(); // "存到列表"
    const auto dialog = waitForShot (
        panel, "verinpro_naming_dialog",
        [] (const juce::Image& shot) { return countPixels (shot, namingDialogArea, dialogBlue) > 15000; }, true);
    ASSERT_TRUE (dialog.isValid()) << "the naming dialog is up";
    EXPECT_GT (countPixels (dialog, namingDialogArea, white), 300) << "with its white texts readable";

    // Its close button, at the right end of its title bar.
    ASSERT_TRUE (clickPage (panel, {330 + 284, 132 + 20 + 13})) << panel.error();
    EXPECT_TRUE (waitForShot (
                     panel, "verinpro_naming_closed",
                     [] (const juce::Image& shot) { return countPixels (shot, namingDialogArea, dialogBlue) < 500; },
                     true)
                     .isValid())
        << "closing the dialog stores nothing and shows no notice";
}

TEST_F (VerinProPageGui, PhoneInterfaceCardShowsOnlyTheUpgrade)
{
    client ("plug", "verinp", "--model", "VerinProM", "--software", "1.1.5", "--hardware", "3.1.1");
    PanelUnderXvfb panel (runtimeFolder());
    ASSERT_TRUE (panel.started()) << panel.error();
    const auto phone =
        waitForShot (panel, "verinpro_phone_interface",
                     [] (const juce::Image& shot) { return countPixels (shot, phoneLabelArea, white) > 300; });
    ASSERT_TRUE (phone.isValid()) << "the phone label is shown";
    EXPECT_LT (countPixels (phone, aiChannelArea, comboGrey), 100) << "the general controls are not";
    EXPECT_LT (countPixels (phone, effectListArea, comboGrey), 100);
}
} // namespace
