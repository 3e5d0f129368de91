// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with the simulator: the main controls of the Verin, VerinPro,
// Korvo and Marrow pages used with the mouse and keyboard at the places the pages lay them
// out, each change reaching the card (and, for the working modes, the driver's routing).
// The Tamsel page's switch and the Korvo and Marrow pages' first controls are in
// CardPageGui and KorvoMarrowGui. Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "panels/hardware/KorvoSettings.h"
#include "panels/hardware/MarrowHardware.h"
#include "panels/hardware/StandardHardwarePage.h"
#include "panels/hardware/VerinProBlocks.h"
#include "platform/Utf8.h"
#include "routing/RouteMatrix.h"

namespace
{
// Sets values in a simulated card, works the real panel's controls at the places the layout gives,
// and reads the result back from the simulator, so each check covers the way from a mouse or key
// press to the card. The layout tells where a control lies, and its sliders supply range, colours
// and geometry; the card's current values come from the simulator or from screenshots. Within a
// test the steps build on each other: list choices are counted from the item the previous state
// left selected, and controls of the advanced tab are used once that tab has been clicked.
class EndToEndCardControls : public EndToEndGui
{
protected:
    // The id must name a direct child of the card's page, since findChildWithID looks no deeper,
    // and that child must be a juce::Slider.
    juce::Slider& slider (CardModel model, const char* id) const
    {
        return dynamic_cast<juce::Slider&> (*layout().cardPage (model).findChildWithID (id));
    }

    // Drags a bar slider from its middle to beyond one of its ends.
    bool dragToEnd (juce::Rectangle<int> bar, bool right)
    {
        // Ending 20 pixels past the edge leaves the slider clamped to its exact minimum or
        // maximum, so callers can compare the card's value with getMinimum() or getMaximum()
        // without allowing for pixel rounding.
        const auto end = juce::Point<int> (right ? bar.getRight() + 20 : bar.getX() - 20, bar.getCentreY());
        return panel().drag (bar.getCentre(), end);
    }

    // Waits until a bar slider is drawn filled up to its value.
    juce::Image waitForBar (const juce::String& name, CardModel model, const char* id, double value)
    {
        auto& bar = slider (model, id);
        const auto area = layout().inContent (bar);
        // The value's place in pixels along the bar, taken from the slider's own mapping, so a
        // changed range or width needs no new number here.
        const auto expected = juce::roundToInt (bar.getPositionOfValue (value));
        const auto empty = bar.findColour (juce::Slider::backgroundColourId);
        // Left of the outline at its right end.
        const auto inside = area.withTrimmedRight (1);
        // Three pixels either way pass: with 56 expected, a fill ending at 53 to 59 is accepted.
        // Values that close look alike here, so the tests check the exact number in the card and
        // use the picture only for the drawing.
        return waitForShot (name, [&] (const juce::Image& shot)
                            { return std::abs (fillEnd (shot, inside, empty) - expected) <= 3; });
    }

    // Waits until the page shows a switch on, clicks its other half and waits until the
    // card's byte is 0 and the switch is drawn off.
    void switchOff (CardModel model, const char* family, const char* onId, const char* offId, size_t byte)
    {
        const auto on = layout().cardControl (model, onId);
        const auto off = layout().cardControl (model, offId);
        // The switch must be seen on before the click. Otherwise the checks below could be met by
        // a page that had not yet taken over the card's value.
        ASSERT_TRUE (waitForShot (ownName (onId), [&] (const juce::Image& s) { return switchedOn (s, on); }).isValid())
            << "the page shows the card's " << onId;
        ASSERT_TRUE (click (off)) << panel().error();
        EXPECT_TRUE (waitForByte (family, "ui", byte, 0));
        // Both halves are checked, so a picture with the two of them lit does not count as off.
        EXPECT_TRUE (
            waitForShot (ownName (offId), [&] (const juce::Image& s) { return switchedOn (s, off) && !switchedOn (s, on); })
                .isValid())
            << "the switch is drawn off";
    }

    // Reads one 32-bit word of the card's settings, counted from zero. The word is unsigned and
    // widened to 64 bits, so the -1 for a block that is too short can't be mistaken for a stored
    // value: a word with all bits set reads as 4294967295.
    juce::int64 korvoWord (size_t index)
    {
        const auto bytes = block ("korvo", "settings");
        const auto* data = static_cast<const uint8_t*> (bytes.getData());
        // The whole word must be there: index 2 needs 12 bytes and is read from bytes 8 to 11.
        if (bytes.getSize() < 4 * (index + 1))
            return -1;
        return juce::ByteOrder::littleEndianInt (data + 4 * index);
    }
};
} // namespace

TEST_F (EndToEndCardControls, VerinStrengthRateCustomKeyAndCoefficientReachTheCard)
{
    constexpr size_t coefficient = 3;
    client ("set", "verin", "ui", StandardHardwarePage::strengthByte, 7, "--event", "none");
    // Rate and coefficient start at values other than those expected later (rate 0 becomes 1,
    // coefficient 5 becomes 7), so no wait can succeed on what the card began with.
    client ("set", "verin", "ui", StandardHardwarePage::rateByte, 0, "--event", "none");
    client ("set", "verin", "user", coefficient, 5, "--event", "none");
    ASSERT_TRUE (startPanel());
    client ("plug", "verin", "--model", "Verin", "--software", "1.2.0", "--hardware", "1.0.1");

    const auto model = CardModel::verin;
    // The 7 was set in the card alone, so a bar drawn at 7 proves that the page has read the card
    // before the mouse touches it.
    ASSERT_TRUE (waitForBar ("e2e_verin_strength_7", model, "strength", 7).isValid())
        << "the page shows the card's strength";

    const auto strength = layout().cardControl (model, "strength");
    ASSERT_TRUE (dragToEnd (strength, true)) << panel().error();
    const auto top = static_cast<int> (slider (model, "strength").getMaximum());
    EXPECT_TRUE (waitForByte ("verin", "ui", StandardHardwarePage::strengthByte, top))
        << "dragging the strength bar to its end reaches the card";
    EXPECT_TRUE (waitForBar ("e2e_verin_strength_top", model, "strength", top).isValid());

    ASSERT_TRUE (click (layout().cardControl (model, "rateDvd"))) << panel().error();
    EXPECT_TRUE (waitForByte ("verin", "ui", StandardHardwarePage::rateByte, 1)) << "DVD reaches the card";

    ASSERT_TRUE (click (layout().cardControl (model, "custom6"))) << panel().error();
    EXPECT_TRUE (waitForByte ("verin", "ui", StandardHardwarePage::customEffectByte, 6))
        << "the sixth custom key, which only the Verin card has, plays its effect";

    ASSERT_TRUE (click (layout().cardControl (model, "advancedTab"))) << panel().error();
    // The same index picks the byte in the card's user block and the box on the page, here
    // "coefficient3". The temporary string lives until the end of this statement, long enough for
    // the lookup.
    const auto box = layout().cardControl (model, ("coefficient" + juce::String (coefficient)).toRawUTF8());
    // Steps are relative to the selected item: from the 5 set above, two down give the 7 expected
    // below.
    ASSERT_TRUE (choose (box, 2)) << panel().error();
    EXPECT_TRUE (waitForByte ("verin", "user", coefficient, 7)) << "two items down in the coefficient's list";
    panel().screenshot ("e2e_verin_advanced_tab");
    EXPECT_TRUE (panel().panelRunning());
}

TEST_F (EndToEndCardControls, VerinProSwitchesKeysScenesRateAndNoiseReductionReachTheCard)
{
    // Charging starts at 1 because switchOff first waits for a switch that is on; the others start
    // at 0 so that choosing the next item shows as a 1.
    client ("set", "verinp", "ui", VerinProBlocks::chargingByte, 1, "--event", "none");
    client ("set", "verinp", "ui", VerinProBlocks::aiChannelByte, 0, "--event", "none");
    client ("set", "verinp", "ui", VerinProBlocks::rateByte, 0, "--event", "none");
    client ("set", "verinp", "user", VerinProBlocks::enhancedNoiseByte, 0, "--event", "none");
    ASSERT_TRUE (startPanel());
    client ("plug", "verinp", "--model", "VerinPro", "--software", "1.1.5", "--hardware", "3.0.0");

    const auto model = CardModel::verinPro;
    // A fatal assertion inside switchOff leaves only that helper; this wrapper makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE (switchOff (model, "verinp", "chargingOn", "chargingOff", VerinProBlocks::chargingByte));

    ASSERT_TRUE (choose (layout().cardControl (model, "aiChannel"), 1)) << panel().error();
    EXPECT_TRUE (waitForByte ("verinp", "ui", VerinProBlocks::aiChannelByte, 1)) << "the second AI channel";

    ASSERT_TRUE (click (layout().cardControl (model, "customKey3"))) << panel().error();
    EXPECT_TRUE (waitForByte ("verinp", "ui", VerinProBlocks::customKeyByte, 3));

    // Scene 2 keeps the card's effect; a later change of the card's own is undone by it.
    ASSERT_TRUE (click (layout().cardControl (model, "sceneStore2"))) << panel().error();
    // The scene is read only after the card has counted the store command; read earlier, it could
    // still be the old content.
    ASSERT_TRUE (waitFor ([&] { return static_cast<int> (card ("verinp")["sends"]["sceneStore"]) == 1; }));
    // Scenes are counted from zero here, so index 1 is the page's scene 2.
    const auto stored = card ("verinp")["scenes"][1].toString();
    EXPECT_EQ (stored, card ("verinp")["effect"].toString());
    client ("set", "verinp", "effect", 34, 60);
    // Had the effect stayed equal to the stored one, the recall check below would pass without any
    // recall.
    ASSERT_NE (card ("verinp")["effect"].toString(), stored);
    ASSERT_TRUE (click (layout().cardControl (model, "sceneRecall2"))) << panel().error();
    EXPECT_TRUE (waitFor ([&] { return card ("verinp")["effect"].toString() == stored; }))
        << "recalling scene 2 brings its effect back";

    // The rate only after the question: the card will reconnect.
    ASSERT_TRUE (click (layout().cardControl (model, "rateDvd"))) << panel().error();
    const Notice question{utf8 ("切换采样率会导致声卡断开连接,如果您当前正在直播,可能会影响您的直播.请问是否要切换"),
                          juce::MessageBoxIconType::QuestionIcon,
                          {utf8 ("切换"), utf8 ("不切换")}};
    // The two notices come one after the other, and both are answered before the rate byte is
    // checked.
    ASSERT_TRUE (answerNotice (question)) << "answered with 切换";
    ASSERT_TRUE (answerNotice ({utf8 ("切换后请断开声卡与电脑的连接（拔掉USB线）,再重新连上")})) << "re-plug the card";
    EXPECT_TRUE (waitForByte ("verinp", "ui", VerinProBlocks::rateByte, 1));

    ASSERT_TRUE (click (layout().cardControl (model, "advancedTab"))) << panel().error();
    ASSERT_TRUE (choose (layout().cardControl (model, "enhancedNoise"), 1)) << panel().error();
    EXPECT_TRUE (waitForByte ("verinp", "user", VerinProBlocks::enhancedNoiseByte, 1)) << "是: enhanced";
    panel().screenshot ("e2e_verinpro_advanced_tab");
    EXPECT_TRUE (panel().panelRunning());
}

TEST_F (EndToEndCardControls, KorvoModesResetTheDriversRoutingAndTheMicrophoneBarReachesTheCard)
{
    ASSERT_TRUE (startPanel());
    client ("plug", "korvo");
    // The card gets its defaults (软件机架) and the driver the hardware mode's routing.
    const auto defaults = KorvoSettings::defaults();
    // The expected mode is decoded from the defaults just as korvoWord decodes the card's block,
    // four bytes per word in little-endian order, so the two compare directly.
    const auto defaultMode = juce::ByteOrder::littleEndianInt (defaults.data() + 4 * KorvoSettings::modeWord);
    ASSERT_TRUE (waitFor ([&] { return korvoWord (KorvoSettings::modeWord) == defaultMode; }));
    ASSERT_TRUE (waitForCells (RouteMatrix::hardwareModeDefault().connectedCells()));

    const auto mode = layout().cardControl (CardModel::korvo, "mode");
    // The hardware routing is already in place at this point. Without an extra cell to clear, the
    // wait after the mode change would succeed even if nothing had been rewritten.
    client ("set", "driver", "cell", 0, 0, 1); // a route of the user's own, which a mode resets
    // Items count from 1, so 1 - shown is the way back to the first item: from item 4 it would be
    // -3, three steps up.
    const int shown = KorvoSettings::modeItem (static_cast<int32_t> (defaultMode));
    ASSERT_TRUE (choose (mode, 1 - shown)) << panel().error();
    EXPECT_TRUE (waitFor ([&] { return korvoWord (KorvoSettings::modeWord) == 0; })) << "音乐 is mode 0";
    EXPECT_TRUE (waitForCells (RouteMatrix::hardwareModeDefault().connectedCells()));

    // Counted from the first item, where the choice above left the box.
    ASSERT_TRUE (choose (mode, KorvoSettings::softwareRackItem - 1)) << panel().error();
    // The whole word is compared, so the bit must stand alone, with mode 0 beneath it.
    EXPECT_TRUE (waitFor ([&] { return korvoWord (KorvoSettings::modeWord) == KorvoSettings::softwareRackBit; }));
    EXPECT_TRUE (waitForCells (RouteMatrix::softwareModeDefault().connectedCells()))
        << "软件机架 writes the software mode's routing";

    ASSERT_TRUE (dragToEnd (layout().cardControl (CardModel::korvo, "microphone"), false)) << panel().error();
    const auto bottom = static_cast<int> (slider (CardModel::korvo, "microphone").getMinimum());
    EXPECT_TRUE (waitFor ([&] { return korvoWord (KorvoSettings::microphoneWord) == bottom; }));
    EXPECT_TRUE (waitForBar ("e2e_korvo_after", CardModel::korvo, "microphone", bottom).isValid());
    EXPECT_TRUE (panel().panelRunning());
}

TEST_F (EndToEndCardControls, MarrowSwitchesVolumeNoiseAndModeReachTheCardAndTheDriver)
{
    client ("set", "marrow", "ui", MarrowHardware::bluetoothByte, 1, "--event", "none");
    // Noise starts at 2 so that one step down its list gives 3. Mode and software rack start at 0,
    // which puts the mode box on its first item, from where the steps further down are counted.
    client ("set", "marrow", "ui", MarrowHardware::noiseByte, 2, "--event", "none");
    client ("set", "marrow", "ui", MarrowHardware::modeByte, 0, "--event", "none");
    client ("set", "marrow", "ui", MarrowHardware::softwareRackByte, 0, "--event", "none");
    ASSERT_TRUE (startPanel());
    client ("plug", "marrow", "--model", "Marrow", "--software", "1.2.0", "--hardware", "1.0.0");

    const auto model = CardModel::marrow;
    ASSERT_NO_FATAL_FAILURE (switchOff (model, "marrow", "bluetoothOn", "bluetoothOff", MarrowHardware::bluetoothByte));

    ASSERT_TRUE (dragToEnd (layout().cardControl (model, "monitor"), true)) << panel().error();
    const auto top = static_cast<int> (slider (model, "monitor").getMaximum());
    EXPECT_TRUE (waitForByte ("marrow", "ui", MarrowHardware::monitorByte, top));

    ASSERT_TRUE (choose (layout().cardControl (model, "noise"), 1)) << panel().error();
    EXPECT_TRUE (waitForByte ("marrow", "ui", MarrowHardware::noiseByte, 3)) << "one level more";

    // As on the Korvo page, a cell set beforehand must be gone again for the routing to match, so
    // the mode has to replace the driver's cells and not just add to them.
    client ("set", "driver", "cell", 0, 0, 1);
    ASSERT_TRUE (choose (layout().cardControl (model, "mode"), MarrowHardware::softwareRackItem - 1))
        << panel().error();
    // This card keeps the software rack in a byte of its own, where the Korvo card has a bit in
    // its mode word.
    EXPECT_TRUE (waitForByte ("marrow", "ui", MarrowHardware::softwareRackByte, 1));
    EXPECT_TRUE (waitForCells (RouteMatrix::softwareModeDefault().connectedCells()))
        << "软件机架 writes the software mode's routing";
    panel().screenshot ("e2e_marrow_after");
    // Asked last, so that a panel which stopped after its final change had reached the card still
    // fails the test.
    EXPECT_TRUE (panel().panelRunning());
}
