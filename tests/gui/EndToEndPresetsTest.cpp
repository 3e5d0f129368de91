// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with a simulated VerinPro card and an effect server (nginx with
// a certificate of a CA made for the test): the online list downloaded with "刷新列表", the
// card's effect saved under a name typed into the naming dialog, presets imported through
// the file chooser, each preset then chosen from the list reaching the card. The panel runs
// from a program folder of the test's own, whose preset files the test reads back.
// Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "platform/Utf8.h"
#include "presets/EffectServer.h"
#include "presets/FactoryPresets.h"
#include "presets/HttpTlsSession.h"
#include "presets/PresetFileText.h"
#include "presets/PresetStore.h"
#include "support/PrivateProgramFolder.h"
#include "support/TlsNginx.h"
#include "support/TlsTestCa.h"

namespace
{
// A card of the second generation: its own list and save files, no factory presets.
constexpr int hardwareVersion = 305;
const char* const onlineList = "BrivelUploadFile/VerinPro/list_v310.xml";

juce::String hexOf (const EffectRecord& record)
{
    return juce::String::toHexString (record.bytes().data(), static_cast<int> (record.bytes().size()), 0);
}

class EndToEndPresets : public EndToEndGui
{
protected:
    void SetUp() override
    {
        EndToEndGui::SetUp();
        ASSERT_TRUE (program.isReady());
        work.createDirectory();
        ca = std::make_unique<TlsTestCa> (work.getChildFile ("ca"), "Sorell Test CA");
        const auto list = PresetFileText::file (
            {{"云端一", FactoryPresets::all()[3].record}, {"云端二", FactoryPresets::all()[4].record}},
            PresetForm::named);
        const auto www = work.getChildFile ("www");
        const auto file = www.getChildFile (onlineList);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (list.data(), list.size());
        nginx = std::make_unique<TlsNginx> (work.getChildFile ("nginx"), www, ca->issue ("localhost", "DNS:localhost"));
        ASSERT_TRUE (nginx->isReady());
    }

    void TearDown() override
    {
        EndToEndGui::TearDown();
        nginx.reset();
        ca.reset();
        work.deleteRecursively();
    }

    PanelProcess::Surroundings surroundings() const
    {
        PanelProcess::Surroundings around;
        const auto server = "localhost:" + juce::String (nginx->plainPort());
        around.environment.set (EffectServer::primaryVariable, server);
        around.environment.set (EffectServer::fallbackVariable, server);
        around.environment.set (HttpTlsSession::caFileVariable, ca->certificateFile().getFullPathName());
        around.programFolder = program.folder();
        return around;
    }

    // The panel's preset files as the panel's own store reads them.
    std::vector<PresetEntry> stored (bool saved) const
    {
        PresetStore store (program.folder().getFullPathName().toStdString());
        const auto files = PresetFileSet::forCard (hardwareVersion, false);
        if (saved)
        {
            store.loadSaveFile (files);
            return store.savedList();
        }
        store.loadListFile (files);
        return store.onlineList();
    }

    juce::String cardEffect() { return card ("verinp")["effect"].toString(); }

    bool cardTakes (const EffectRecord& record)
    {
        return waitFor ([&] { return cardEffect() == hexOf (record); });
    }

    PrivateProgramFolder program;
    juce::File work = program.folder().getSiblingFile (program.folder().getFileName() + "-presets");
    std::unique_ptr<TlsTestCa> ca;
    std::unique_ptr<TlsNginx> nginx;
};
} // namespace

TEST_F (EndToEndPresets, DownloadedSavedAndImportedPresetsReachTheCard)
{
    ASSERT_TRUE (startPanel (surroundings()));
    const auto model = CardModel::verinPro;
    const auto box = layout().cardControl (model, "effectList");
    const auto refresh = layout().cardControl (model, "refreshList");
    const auto empty = waitForEmptyWindow ("e2e_presets_no_card");
    ASSERT_TRUE (empty.isValid()) << "the message line reads " << noCardLine (true);
    client ("plug", "verinp", "--model", "VerinPro", "--software", "1.1.5", "--hardware", "3.0.5");
    const auto shown =
        waitForShot ("e2e_presets_card", [&] (const juce::Image& shot)
                     { return differingPixels (empty, shot, refresh) * 2 > refresh.getWidth() * refresh.getHeight(); });
    ASSERT_TRUE (shown.isValid()) << "the VerinPro page is there";

    // Downloaded: the server's presets in the list file and in the list.
    ASSERT_TRUE (click (refresh)) << panel().error();
    ASSERT_TRUE (waitFor ([&] { return stored (false).size() == 2; })) << "the online list is cached in list_new.xml";
    const auto online = stored (false);
    EXPECT_EQ (online[0].name, std::string ("云端一_在线"));
    const auto firstOnline = juce::String::fromUTF8 (online[0].name.c_str());
    ASSERT_TRUE (waitForShot ("e2e_presets_downloaded",
                              [&] (const juce::Image& s) {
                                  return reads (s, {"hardwarePage", "verinp", "effectList"}, firstOnline);
                              })
                     .isValid())
        << "the list shows the first online preset, " << firstOnline;
    ASSERT_TRUE (choose (box, 1)) << panel().error();
    EXPECT_TRUE (cardTakes (online[1].record)) << "the second online preset reaches the card";

    // Saved: the card's effect under a name typed into the naming dialog.
    ASSERT_TRUE (click (layout().cardControl (model, "saveToList"))) << panel().error();
    const auto naming = PanelLayout::namingDialog ("effectName");
    const auto dialog = panel().waitForWindowOfSize (naming.size);
    ASSERT_TRUE (dialog.isNotEmpty()) << "the naming dialog opens";
    ASSERT_TRUE (panel().clickIn (dialog, naming.control.getCentre())) << panel().error();
    ASSERT_TRUE (panel().type ("e2e song")) << panel().error();
    panel().screenshotWithWindowsAbove ("e2e_presets_naming_dialog");
    ASSERT_TRUE (panel().clickIn (dialog, PanelLayout::namingDialog ("effectNameOk").control.getCentre()))
        << panel().error();
    ASSERT_TRUE (answerNotice ({utf8 ("保存成功!")}));
    const auto saved = stored (true);
    ASSERT_EQ (saved.size(), 1u) << "save_new.xml holds the preset";
    EXPECT_EQ (saved[0].name, std::string ("e2e song"));
    EXPECT_EQ (hexOf (saved[0].record), hexOf (online[1].record)) << "with the card's effect";

    // Imported: a file of presets chosen in the file chooser.
    const auto importFile = work.getChildFile ("import-presets.bin");
    const auto text = PresetFileText::file ({{"导入甲", FactoryPresets::all()[6].record}});
    ASSERT_TRUE (importFile.replaceWithData (text.data(), text.size()));
    ASSERT_TRUE (click (layout().cardControl (model, "importEffect"))) << panel().error();
    const auto chooser = panel().waitForWindowNamed (utf8 ("打开效果文件"));
    ASSERT_TRUE (chooser.isNotEmpty()) << "the file chooser opens";
    ASSERT_TRUE (panel().clickIn (chooser, PanelLayout::fileChooserNameBox().control.getCentre())) << panel().error();
    ASSERT_TRUE (panel().type (importFile.getFullPathName())) << panel().error();
    panel().screenshotScreen ("e2e_presets_file_chooser");
    // The first Return takes the path, the second opens the file it names.
    ASSERT_TRUE (panel().key ("Return") && panel().key ("Return")) << panel().error();
    ASSERT_TRUE (panel().waitUntilGone (chooser)) << "the chooser closes with the file";
    ASSERT_TRUE (answerNotice ({utf8 ("导入成功,请在列表中选取")}));
    const auto withImport = stored (true);
    ASSERT_EQ (withImport.size(), 2u);
    EXPECT_NE (juce::String::fromUTF8 (withImport[1].name.c_str()).indexOf (utf8 ("导入甲")), -1);

    // The list runs online, then saved presets: the last is the imported one, the one
    // before it the saved one.
    ASSERT_TRUE (choose (box, -1)) << panel().error();
    EXPECT_TRUE (cardTakes (withImport[1].record)) << "the imported preset reaches the card";
    ASSERT_TRUE (choose (box, -1)) << panel().error();
    EXPECT_TRUE (cardTakes (saved[0].record)) << "the saved preset reaches the card";
    panel().screenshot ("e2e_page_verinpro_presets");
    EXPECT_TRUE (panel().panelRunning());
}
