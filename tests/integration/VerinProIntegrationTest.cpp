// SPDX-License-Identifier: GPL-3.0-or-later
// The VerinPro page against the simulated card and its real device library.
#include "integration/VerinProFixture.h"
#include "presets/FactoryPresets.h"

namespace
{
// Runs the VerinPro page against the simulated card through its preset lists, controls, scenes,
// preset choice, saving and import, and the visibility of the save button. Preset files are
// written before the card is plugged, because the page reads them when the device info arrives.
// After that, each test changes one side and waits for the other, comparing whole effect records
// where the exact bytes matter. The model and hardware version given to plugVerinPro decide which
// list files are used and whether factory presets come first.
class VerinProIntegration : public VerinProFixture
{
protected:
    void writeNamed (const char* file, const std::string& name, int seed)
    {
        PresetTestData::writeFile (settings / "setting" / file,
                                   PresetTestData::fileText ({PresetTestData::categoryText (
                                       name, PresetTestData::itemsOf (PresetTestData::sampleRecord (seed)))}));
    }
};

TEST_F (VerinProIntegration, DeviceInfoLoadsThePresetFilesOfTheCardsGeneration)
{
    // Six different names, so an entry loaded from another generation's file would show up in the
    // comparison.
    writeNamed ("list.xml", "旧_在线", 1);
    writeNamed ("save.xml", "旧存", 2);
    writeNamed ("list_new.xml", "中_在线", 3);
    writeNamed ("save_new.xml", "中存", 4);
    writeNamed ("list_new_v320.xml", "新_在线", 5);
    writeNamed ("save_new_v320.xml", "新存", 6);

    // Ids run on from the factory presets: after ten of them the online entry is 11 and the saved
    // one 12, and without them they are 1 and 2. VerinAI takes the v320 pair although its hardware
    // number is the lowest.
    const struct
    {
        const char* model;
        const char* hardware;
        std::vector<std::string> tail; // after the factory presets, if any
        size_t factory;
    } cases[] = {
        {"VerinPro", "3.0.0", {"11 旧_在线", "12 旧存"}, 10},
        {"VerinPro", "3.0.5", {"1 中_在线", "2 中存"}, 0},
        {"VerinAI", "1.0.0", {"1 新_在线", "2 新存"}, 0},
    };
    for (const auto& c : cases)
    {
        plugVerinPro (c.model, "1.1.5", c.hardware);
        const auto items = boxItems();
        // This must be an assertion that stops the test, since stepping back two from the end
        // below needs at least two items.
        ASSERT_EQ (items.size(), c.factory + 2) << c.hardware;
        if (c.factory > 0)
        {
            EXPECT_EQ (items[0], "1 出厂云效果");
        }
        EXPECT_EQ (std::vector<std::string> (items.end() - 2, items.end()), c.tail) << c.hardware;
        // Each pass has to start with no page shown, or the next plug would not bring new device
        // info for its own generation.
        unplugVerinPro();
    }
}

TEST_F (VerinProIntegration, ControlsReachTheCardsBlocks)
{
    plugVerinPro ("VerinPro", "1.1.5", "3.1.0");
    auto& controls = page().getControls();
    controls.chargingOff.triggerClick();
    EXPECT_TRUE (waitForCardByte ("verinp", "ui", VerinProBlocks::chargingByte, 0));
    controls.customKeys[5].triggerClick();
    EXPECT_TRUE (waitForCardByte ("verinp", "ui", VerinProBlocks::customKeyByte, 6));
    // Item ids start at 1 because a combo box uses 0 for no selection, while the block counts from
    // 0: id 2 is stored as 1.
    controls.aiChannel.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (waitForCardByte ("verinp", "ui", VerinProBlocks::aiChannelByte, 1));
    controls.advancedTab.triggerClick();
    // The box is on the advanced tab, and the posted click needs the loop to run before that tab
    // shows.
    ASSERT_TRUE (waitFor ([&] { return controls.enhancedNoise.isVisible(); }));
    controls.enhancedNoise.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (waitForCardByte ("verinp", "user", VerinProBlocks::enhancedNoiseByte, 1));
    EXPECT_EQ (controls.customKeys[0].getButtonText(), utf8 ("掌声")) << "the card's own key names";

    client ("set", "verinp", "key", "1", "新名字");
    EXPECT_TRUE (waitFor ([&] { return controls.customKeys[0].getButtonText() == utf8 ("新名字"); }));
}

TEST_F (VerinProIntegration, ScenesAreStoredAndRecalledThroughTheCard)
{
    plugVerinPro ("VerinPro", "1.1.5", "3.1.0");
    const auto original = cardBytes ("effect");
    auto& scenes = page().getScenes();
    EXPECT_EQ (scenes.storeButton (1).getButtonText(), utf8 ("保存场景2"));
    // Changing byte 34 first makes the effect to be stored differ from the one the card started
    // with.
    client ("set", "verinp", "effect", "34", "55");
    ASSERT_TRUE (waitFor ([&] { return pageRecord()[34] == 55; }));
    const auto stored = cardBytes ("effect");
    clickNow (scenes.storeButton (1));
    // The store must have reached the card before byte 33 changes below, or the scene could take
    // in the later effect.
    ASSERT_TRUE (waitFor ([&] { return state()["cards"]["verinp"]["sends"]["sceneStore"].toString() == "1"; }));

    // A second change gives the recall something to undo; without it the final comparison would
    // hold at once.
    client ("set", "verinp", "effect", "33", "77");
    ASSERT_TRUE (waitFor ([&] { return pageRecord()[33] == 77; }));
    clickNow (scenes.recallButton (1));
    EXPECT_TRUE (waitFor ([&] { return cardBytes ("effect") == stored && pageRecord() == stored; }))
        << "scene 2 brought back the stored effect and the page read it";
    // Rules out that the recall merely brought back the effect the card had when plugged.
    EXPECT_NE (stored, original);
}

TEST_F (VerinProIntegration, ChosenPresetsReachTheCardByteForByte)
{
    auto mic = PresetTestData::itemsOf (PresetTestData::sampleRecord (9));
    // Only the first 17 items stay, which cover the first 26 bytes of a record, so the file
    // describes a microphone block and nothing else.
    mic.resize (17);
    const auto micFile = settings / "mic.bin";
    PresetTestData::writeFile (micFile, PresetTestData::fileText ({PresetTestData::categoryText ("话筒", mic)}));
    plugVerinPro ("VerinPro", "1.1.5", "3.0.0");

    auto& box = page().getEffectList().getBox();
    // Hardware 3.0.0 has the ten factory presets at ids 1 to 10, so id 4 is the entry at index 3
    // and the import below gets id 11.
    box.setSelectedId (4, juce::sendNotificationSync);
    const auto factory = bytesOf (FactoryPresets::all()[3].record);
    ASSERT_TRUE (waitFor ([&] { return cardBytes ("effect") == factory; }));

    dialogs->fileAnswers = {juce::File (micFile.string())};
    clickNow (page().getEffectList().getImportButton());
    ASSERT_EQ (dialogs->shown.back().text, utf8 ("导入成功,请在列表中选取"));
    ASSERT_TRUE (hasItem ("话筒_导入"));
    box.setSelectedId (11, juce::sendNotificationSync);
    // The expected effect is the factory record with bytes 0 to 25 taken from the sample; from
    // byte 26 on the factory values must survive.
    auto expected = factory;
    const auto sample = bytesOf (PresetTestData::sampleRecord (9));
    std::copy (sample.begin(), sample.begin() + 26, expected.begin());
    EXPECT_TRUE (waitFor ([&] { return cardBytes ("effect") == expected; }))
        << "only the microphone block changed on the card";
    EXPECT_EQ (state()["cards"]["verinp"]["sends"]["mic"].toString(), "1");
}

TEST_F (VerinProIntegration, StoredEffectComesBackAfterReplugAndThroughImport)
{
    plugVerinPro ("VerinPro", "1.1.5", "3.0.0");
    auto& box = page().getEffectList().getBox();
    box.setSelectedId (2, juce::sendNotificationSync);
    const auto stored = bytesOf (FactoryPresets::all()[1].record);
    // The page must hold the chosen record before the save, so that the saved effect is known to
    // be this one.
    ASSERT_TRUE (waitFor ([&] { return pageRecord() == stored; })) << "the card reports the record it took";

    // The space, quotes and ampersand check that a name survives being written to the XML file and
    // read back.
    nameNextPreset (utf8 ("我的 \"K&歌\""));
    clickNow (page().getEffectList().getSaveButton());
    ASSERT_EQ (dialogs->shown.back().text, utf8 ("保存成功!"));
    unplugVerinPro();
    plugVerinPro ("VerinPro", "1.1.5", "3.0.0");
    ASSERT_EQ (boxItems().back(), "11 我的 \"K&歌\"");

    const auto exported = settings / "exported.bin";
    std::filesystem::copy_file (settings / "setting" / "save.xml", exported);
    dialogs->fileAnswers = {juce::File (exported.string())};
    clickNow (page().getEffectList().getImportButton());
    ASSERT_EQ (boxItems().back(), "12 我的 \"K&歌\"_导入");

    // Another preset moves the card off the stored effect first; otherwise the last wait would
    // succeed without the imported item doing anything.
    box.setSelectedId (5, juce::sendNotificationSync);
    ASSERT_TRUE (waitFor ([&] { return cardBytes ("effect") == bytesOf (FactoryPresets::all()[4].record); }));
    box.setSelectedId (12, juce::sendNotificationSync);
    EXPECT_TRUE (waitFor ([&] { return cardBytes ("effect") == stored; }));
}

TEST_F (VerinProIntegration, SaveEffectButtonShowsExactlyWithTheGeneralTabOnScreen)
{
    // findChildWithID looks only at direct children, so the button has to belong to the main
    // component itself and not to a page.
    auto& saveButton = *main->findChildWithID ("saveEffectButton");
    const auto pageButton = [&] (const char* id) -> juce::Button&
    { return dynamic_cast<juce::Button&> (*main->findChildWithID (id)); };
    EXPECT_FALSE (saveButton.isVisible());
    plugVerinPro ("VerinPro", "1.1.5", "3.1.0");
    EXPECT_TRUE (saveButton.isVisible());

    clickNow (page().getControls().advancedTab);
    EXPECT_FALSE (saveButton.isVisible());
    clickNow (page().getControls().generalTab);
    EXPECT_TRUE (saveButton.isVisible());

    // With a VerinPro card the driver and routing buttons are hidden; the main window's own
    // page button keeps the rule.
    clickNow (pageButton ("hardwareButton"));
    EXPECT_TRUE (saveButton.isVisible());

    dynamic_cast<juce::Button&> (saveButton).triggerClick();
    EXPECT_TRUE (waitFor ([&] { return state()["cards"]["verinp"]["effectSaves"].toString() == "1"; }));

    unplugVerinPro();
    EXPECT_FALSE (saveButton.isVisible());
    // The phone label is checked first to show that the page really took this card's layout before
    // the button is expected to stay hidden.
    plugVerinPro ("VerinProM", "1.1.5", "3.1.1");
    EXPECT_TRUE (page().getControls().phoneLabel.isVisible());
    EXPECT_FALSE (saveButton.isVisible()) << "a phone-interface card has no tabs and nothing to store";
}
} // namespace
