// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with a simulated VerinPro card: both tabs, a preset chosen from
// the list reaching the card, the save-effect button, the naming dialog and the phone mode,
// as a person sees them. Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "platform/Utf8.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetNameDialog.h"
#include "support/ComponentSearch.h"
#include "support/PrivateProgramFolder.h"

namespace
{
const juce::Rectangle<int> effectListArea{100, 142, 200, 26};
const juce::Rectangle<int> firstCoefficientArea{140, 54, 120, 26};
const juce::Rectangle<int> aiChannelArea{610, 40, 170, 26};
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

// The label of a window that shows the text: where the window draws it, in which font.
juce::Label* labelShowing (juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text)
            return label;
        if (auto* found = labelShowing (*child, text))
            return found;
    }
    return nullptr;
}

class VerinProPageGui : public EndToEndGui
{
protected:
    bool pageReads (const juce::Image& shot, const char* id, const juce::String& text) const
    {
        return reads (shot, {"hardwarePage", "verinp", id}, text);
    }

    // The naming dialog opened over the page, 20 pixels below "存到列表", shows its prompt,
    // its name's caption and its "确定".
    static bool namingDialogReads (const juce::Image& shot)
    {
        PresetNameEditor::NameBuffer buffer{};
        PresetNameDialog window (buffer);
        const auto origin = onPage (juce::Point<int> (330, 132 + 20)) + PanelUnderXvfb::contentOrigin();
        const auto placeOf = [&] (juce::Component& c) { return window.getLocalArea (&c, c.getLocalBounds()) + origin; };
        const auto labelReads = [&] (const char* text)
        {
            auto* label = labelShowing (window, utf8 (text));
            return label != nullptr && readsAt (shot, *label, placeOf (*label), utf8 (text));
        };
        auto* ok = findDeep (window, "effectNameOk");
        return labelReads ("请输入需要保存的效果的名字，最多10个汉字，或者20个字母") && labelReads ("名字:") &&
               ok != nullptr && readsAt (shot, *ok, placeOf (*ok), utf8 ("确定"));
    }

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

    const auto firstName = juce::String::fromUTF8 (FactoryPresets::all()[0].name.c_str());
    const auto general = waitForShot ("verinpro_general", [&] (const juce::Image& shot)
                                      { return pageReads (shot, "effectList", firstName); });
    ASSERT_TRUE (general.isValid()) << "the general tab shows its effect list reading " << firstName;
    EXPECT_TRUE (pageReads (general, "generalTab", utf8 ("常规设置")));
    EXPECT_TRUE (pageReads (general, "advancedTab", utf8 ("高级设置")));

    // The list's popup: the ten factory presets, 24 pixels apart below the box.
    ASSERT_TRUE (clickPage (effectListArea.getCentre())) << panel().error();
    // The list's white covers the page's buttons below the box.
    const juce::Rectangle<int> listArea{100, 170, 200, 230};
    const int whiteBefore = countPixels (general, listArea, white);
    const auto popup = waitForShot (
        "verinpro_effect_list",
        [&] (const juce::Image& shot) { return countPixels (shot, listArea, white) > whiteBefore + 5000; }, true);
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
    EXPECT_FALSE (pageReads (advanced, "effectList", firstName));
    EXPECT_TRUE (pageReads (advanced, "advancedTab", utf8 ("高级设置")));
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
    EXPECT_TRUE (namingDialogReads (dialog)) << "with its prompt, 名字: and 确定 readable";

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
    const auto phoneText = utf8 ("手机接口只有升级功能！");
    const auto phone = waitForShot ("verinpro_phone_interface", [&] (const juce::Image& shot)
                                    { return pageReads (shot, "phoneLabel", phoneText); });
    ASSERT_TRUE (phone.isValid()) << "the phone label reads " << phoneText;
    EXPECT_LT (countPixels (phone, aiChannelArea, comboGrey), 100) << "the general controls are not";
    EXPECT_LT (countPixels (phone, effectListArea, comboGrey), 100);
}
} // namespace
