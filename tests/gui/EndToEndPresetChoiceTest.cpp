// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with a simulated VerinPro card: the preset on show in the
// effect list is sent again whenever the user chooses it, and an import whose card leaves
// while the file chooser is open writes no preset file of any card. The panel runs from a
// program folder of the test's own. Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "platform/Utf8.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFileText.h"
#include "support/PrivateProgramFolder.h"

namespace
{
juce::String hexOf (const EffectRecord& record)
{
    return juce::String::toHexString (record.bytes().data(), static_cast<int> (record.bytes().size()), 0);
}

class EndToEndPresetChoice : public EndToEndGui
{
protected:
    void SetUp() override
    {
        EndToEndGui::SetUp();
        ASSERT_TRUE (program.isReady());
    }

    bool start()
    {
        PanelProcess::Surroundings around;
        around.programFolder = program.folder();
        return startPanel (around);
    }

    // The VerinPro page with its list buttons, or the empty page again.
    bool waitForPage (const juce::Image& empty, bool shown, const juce::String& name)
    {
        const auto refresh = layout().cardControl (CardModel::verinPro, "refreshList");
        return waitForShot (name,
                            [&] (const juce::Image& shot)
                            {
                                const bool drawn = differingPixels (empty, shot, refresh) * 2 >
                                                   refresh.getWidth() * refresh.getHeight();
                                return drawn == shown;
                            })
            .isValid();
    }

    // The message line reads the text: the panel has seen the card come or leave. The page
    // itself may be under the file chooser.
    bool waitForLine (const juce::String& text, const juce::String& name)
    {
        return waitForShot (name, [&] (const juce::Image& shot) { return reads (shot, {"messageLine"}, text); })
            .isValid();
    }

    void plug (const char* hardware)
    {
        client ("plug", "verinp", "--model", "VerinPro", "--software", "1.1.5", "--hardware", hardware);
    }

    juce::String cardEffect() { return card ("verinp")["effect"].toString(); }

    PrivateProgramFolder program;
};
} // namespace

TEST_F (EndToEndPresetChoice, ThePresetOnShowIsSentAgainWhenChosen)
{
    ASSERT_TRUE (start());
    const auto empty = waitForEmptyWindow (ownName ("no_card"));
    ASSERT_TRUE (empty.isValid());
    plug ("3.0.0"); // a card of the first generation: the list starts with the factory presets
    ASSERT_TRUE (waitForPage (empty, true, ownName ("card")));
    const auto first = hexOf (FactoryPresets::all()[0].record);
    ASSERT_NE (cardEffect(), first);

    // The first preset is on show without having been sent; chosen, it reaches the card.
    const auto box = layout().cardControl (CardModel::verinPro, "effectList");
    ASSERT_TRUE (choose (box, 0)) << panel().error();
    EXPECT_TRUE (waitFor ([&] { return cardEffect() == first; })) << "the preset on show reaches the card";

    // The card's remote changes the effect; the same preset chosen again brings it back.
    client ("set", "verinp", "effect", "1", "7");
    ASSERT_TRUE (waitFor ([&] { return cardEffect() != first; }));
    ASSERT_TRUE (choose (box, 0)) << panel().error();
    EXPECT_TRUE (waitFor ([&] { return cardEffect() == first; })) << "chosen again, it is sent again";
    panel().screenshot (ownName ("chosen_again"));
    EXPECT_TRUE (panel().panelRunning());
}

TEST_F (EndToEndPresetChoice, AnImportWhoseCardLeftWhileChoosingWritesNoPresetFile)
{
    ASSERT_TRUE (start());
    const auto empty = waitForEmptyWindow (ownName ("no_card"));
    ASSERT_TRUE (empty.isValid());
    plug ("3.0.5"); // its presets live in save_new.xml
    ASSERT_TRUE (waitForPage (empty, true, ownName ("card")));

    const auto importFile = program.folder().getSiblingFile (program.folder().getFileName() + "-import.bin");
    const auto text = PresetFileText::file ({{"导入甲", FactoryPresets::all()[6].record}});
    ASSERT_TRUE (importFile.replaceWithData (text.data(), text.size()));
    ASSERT_TRUE (click (layout().cardControl (CardModel::verinPro, "importEffect"))) << panel().error();
    const auto chooser = panel().waitForWindowNamed (utf8 ("打开效果文件"));
    ASSERT_TRUE (chooser.isNotEmpty()) << "the file chooser opens";

    // While the chooser is open the card leaves and one of another generation arrives,
    // whose presets live in save.xml.
    client ("unplug", "verinp");
    // The VerinPro card hid the driver's controls; the card gone, the line names it alone.
    const auto noCard = utf8 ("没找到HID设备");
    ASSERT_TRUE (waitForLine (noCard, ownName ("card_gone"))) << "the line reads " << noCard;
    plug ("2.0.0");
    ASSERT_TRUE (waitForPage (empty, true, ownName ("other_card")));

    ASSERT_TRUE (panel().clickIn (chooser, PanelLayout::fileChooserNameBox().control.getCentre())) << panel().error();
    ASSERT_TRUE (panel().type (importFile.getFullPathName())) << panel().error();
    ASSERT_TRUE (panel().key ("Return") && panel().key ("Return")) << panel().error();
    ASSERT_TRUE (panel().waitUntilGone (chooser)) << "the chooser closes with the file";
    ASSERT_TRUE (panel().waitForWindowNamed (utf8 ("提示")).isNotEmpty());
    panel().screenshotScreen (ownName ("card_left_notice"));
    ASSERT_TRUE (answerNotice ({utf8 ("声卡已断开连接，效果没有导入。")}));

    const auto setting = program.settingFolder();
    EXPECT_FALSE (setting.getChildFile ("save.xml").exists()) << "not the file of the card that came";
    EXPECT_FALSE (setting.getChildFile ("save_new.xml").exists()) << "nor of the card that left";
    importFile.deleteFile();
    EXPECT_TRUE (panel().panelRunning());
}
