// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with a simulated VerinPro card: both tabs, a preset chosen from
// the list reaching the card, the save-effect button, the naming dialog and the phone mode,
// as a person sees them. Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "presets/FactoryPresets.h"
#include "support/PrivateProgramFolder.h"

namespace
{
const juce::Rectangle<int> effectListArea{100, 142, 200, 26};
const juce::Rectangle<int> firstCoefficientArea{140, 54, 120, 26};
const juce::Rectangle<int> aiChannelArea{610, 40, 170, 26};
const juce::Rectangle<int> phoneLabelArea{20, 110, 793, 60};
// The naming dialog opens 20 pixels below "存到列表" (page 330, 132).
const juce::Rectangle<int> namingDialogArea{332, 180, 290, 110};

int countPixels (const juce::Image& shot, juce::Rectangle<int> pageArea,
                 const std::function<bool (juce::Colour)>& matches)
{
    return EndToEndGui::matchingPixels (shot, EndToEndGui::onPage (pageArea), matches);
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

class VerinProPageGui : public EndToEndGui
{
protected:
    bool waitForCard (const std::function<bool (const juce::var&)>& condition)
    {
        return waitFor ([&] { return condition (card ("verinp")); });
    }

    bool clickPage (juce::Point<int> pagePoint) { return panel().click (onPage (pagePoint)); }
};

TEST_F (VerinProPageGui, BothTabsAPresetFromTheListAndTheSaveEffectButton)
{
    client ("plug", "verinp", "--model", "VerinPro", "--software", "1.1.5", "--hardware", "3.0.0");
    ASSERT_TRUE (startPanel());

    const auto general = waitForShot ("verinpro_general", [] (const juce::Image& shot)
                                      { return countPixels (shot, effectListArea, comboGrey) > 2000; });
    ASSERT_TRUE (general.isValid()) << "the general tab shows its effect list";

    // The list's popup: the ten factory presets, 24 pixels apart below the box.
    ASSERT_TRUE (clickPage (effectListArea.getCentre())) << panel().error();
    const auto popup = waitForShot (
        "verinpro_effect_list",
        [] (const juce::Image& shot) {
            return countPixels (shot, {100, 170, 200, 230}, white) > 5000;
        },
        true);
    ASSERT_TRUE (popup.isValid()) << "the list opens";
    ASSERT_TRUE (clickPage ({150, 182 + 2 * 24})) << panel().error(); // the third preset
    const auto third = hexOf (FactoryPresets::all()[2].record);
    EXPECT_TRUE (waitForCard ([&] (const juce::var& card) { return card["effect"].toString().toStdString() == third; }))
        << "the chosen preset is the card's effect";

    // Each click lies far from the one before: none is taken for a double click.
    ASSERT_TRUE (panel().click ({148 + 41, 29})) << panel().error(); // "保存效果" beside "声卡设置"
    EXPECT_TRUE (waitForCard ([] (const juce::var& card) { return static_cast<int> (card["effectSaves"]) == 1; }))
        << "the save-effect button has the card store its effect";

    ASSERT_TRUE (clickPage ({616, 12})) << panel().error(); // "高级设置"
    const auto advanced = waitForShot ("verinpro_advanced", [] (const juce::Image& shot)
                                       { return countPixels (shot, firstCoefficientArea, comboGrey) > 1500; });
    ASSERT_TRUE (advanced.isValid()) << "the advanced tab shows its coefficients";
    EXPECT_LT (countPixels (advanced, aiChannelArea, comboGrey), 100) << "and hides the general tab";
    EXPECT_TRUE (panel().panelRunning());
}

TEST_F (VerinProPageGui, NamingDialogOpensOverThePageAndClosesWithoutStoring)
{
    // A program folder of its own: the preset files the panel writes land in it.
    const PrivateProgramFolder program;
    ASSERT_TRUE (program.isReady());
    PanelProcess::Surroundings around;
    around.programFolder = program.folder();
    client ("plug", "verinp", "--model", "VerinPro", "--software", "1.1.5", "--hardware", "3.0.0");
    ASSERT_TRUE (startPanel (around));
    ASSERT_TRUE (waitForShot ("verinpro_before_naming", [] (const juce::Image& shot)
                              { return countPixels (shot, effectListArea, comboGrey) > 2000; })
                     .isValid());

    ASSERT_TRUE (clickPage ({330 + 57, 132 + 23})) << panel().error(); // "存到列表"
    const auto dialog = waitForShot (
        "verinpro_naming_dialog",
        [] (const juce::Image& shot) { return countPixels (shot, namingDialogArea, dialogBlue) > 15000; }, true);
    ASSERT_TRUE (dialog.isValid()) << "the naming dialog is up";
    EXPECT_GT (countPixels (dialog, namingDialogArea, white), 300) << "with its white texts readable";

    // Its close button, at the right end of its title bar.
    ASSERT_TRUE (clickPage ({330 + 284, 132 + 20 + 13})) << panel().error();
    EXPECT_TRUE (waitForShot (
                     "verinpro_naming_closed",
                     [] (const juce::Image& shot) { return countPixels (shot, namingDialogArea, dialogBlue) < 500; },
                     true)
                     .isValid())
        << "closing the dialog takes it away";
    // A save would have said "保存成功!" in a notice and written a save file by now.
    EXPECT_TRUE (panel().waitForWindowNamed (juce::String::fromUTF8 ("提示"), 2000).isEmpty())
        << "closing the dialog shows no notice";
    EXPECT_EQ (program.settingFolder().findChildFiles (juce::File::findFiles, false, "save*").size(), 0)
        << "closing the dialog stores nothing";
}

TEST_F (VerinProPageGui, PhoneInterfaceCardShowsOnlyTheUpgrade)
{
    client ("plug", "verinp", "--model", "VerinProM", "--software", "1.1.5", "--hardware", "3.1.1");
    ASSERT_TRUE (startPanel());
    const auto phone = waitForShot ("verinpro_phone_interface", [] (const juce::Image& shot)
                                    { return countPixels (shot, phoneLabelArea, white) > 300; });
    ASSERT_TRUE (phone.isValid()) << "the phone label is shown";
    EXPECT_LT (countPixels (phone, aiChannelArea, comboGrey), 100) << "the general controls are not";
    EXPECT_LT (countPixels (phone, effectListArea, comboGrey), 100);
}
} // namespace
