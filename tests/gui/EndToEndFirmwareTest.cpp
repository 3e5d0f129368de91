// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with the simulator: a firmware upgrade as a person runs it (the
// upgrade code typed, "检查升级", the notice, "开始升级", the question answered) that runs to
// its end on a Tamsel card, and one that the card ends with an error on a Marrow card.
// Screenshots stay in build/test-artifacts.
#include "device/MessageCodes.h"
#include "gui/EndToEndGui.h"
#include "panels/hardware/CardPage.h"
#include "platform/Utf8.h"
#include "skin/PanelLook.h"
#include "skin/Skin.h"
#include "skin/StillProgressBar.h"
#include "skin/UpgradeBarLook.h"
#include "support/MessagePump.h"

#include <map>

namespace
{
bool whiteText (juce::Colour c)
{
    return c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230;
}

// The upgrade bar as the panel draws it with a text, filled to a value: in its look, its
// colours (those of the page's own bar) and the panel's face.
juce::Image drawnBar (const juce::String& text, const juce::Component& pageBar, double value)
{
    PanelLook panelLook;
    Skin::useSongFace (panelLook);
    auto& previous = juce::LookAndFeel::getDefaultLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (&panelLook);
    UpgradeBarLook look;
    StillProgressBar bar;
    bar.setLookAndFeel (&look);
    for (const auto id : {juce::ProgressBar::backgroundColourId, juce::ProgressBar::foregroundColourId})
        bar.setColour (id, pageBar.findColour (id));
    bar.setValue (value);
    bar.setTextToDisplay (text);
    bar.setSize (pageBar.getWidth(), pageBar.getHeight());
    // The bar moves to its value on a timer of its own: it is drawn once its fill, on a row
    // near its bottom below the text, reaches the value's place.
    bar.setVisible (true);
    if (value > 0.0)
    {
        const auto empty = bar.findColour (juce::ProgressBar::backgroundColourId);
        const int x = juce::jlimit (0, bar.getWidth() - 1, juce::roundToInt (value * bar.getWidth()) - 6);
        const int y = bar.getHeight() * 7 / 8;
        EXPECT_TRUE (MessagePump::runUntil (
            [&] {
                return !EndToEndGui::near (bar.createComponentSnapshot (bar.getLocalBounds()).getPixelAt (x, y), empty,
                                           16);
            },
            10000))
            << "the bar drawn for comparison never filled";
    }
    const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
    bar.setLookAndFeel (nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel (&previous);
    return image;
}

class EndToEndFirmware : public EndToEndGui
{
protected:
    juce::Rectangle<int> control (const char* id) const { return layout().cardControl (model, id); }

    // Types the code, checks for it and starts the upgrade the card then offers to a card at
    // software 1.2.0 (the version and description offered); true once the card runs it.
    bool startUpgrade (const juce::Image& idle, const char* version, const char* description)
    {
        if (!click (control ("upgradeCode")) || !panel().type (code))
            return false;
        if (!click (control ("checkUpgrade")))
            return false;
        if (!answerNotice ({utf8 ("正在查询可升级的固件，请查看升级按钮的状态，有新的版本，升级按钮会变成可按状态")}))
            return false;
        const auto start = control ("startUpgrade");
        if (!waitFor ([&] { return static_cast<bool> (card (family)["update"]["found"]); }))
            return false;
        // The button's caption, drawn at half strength while it is disabled, stands out
        // whole once the card's offer has arrived.
        const auto startReads = [&] (const juce::Image& shot) {
            return reads (shot, {"hardwarePage", family, "startUpgrade"}, utf8 ("开始升级"));
        };
        EXPECT_FALSE (startReads (idle)) << "开始升级 is faint before the offer";
        if (!waitForShot (ownName ("offered"), startReads).isValid())
            return false;
        if (!click (start))
            return false;
        // Answered with 升级.
        const Notice question{utf8 ("原始版本:1.2.0，将要升级到版本:") + version + utf8 ("\n本次升级内容:") +
                                  utf8 (description),
                              juce::MessageBoxIconType::InfoIcon,
                              {utf8 ("升级"), utf8 ("不升级")}};
        return answerNotice (question) &&
               waitFor ([&] { return card (family)["update"]["job"].toString() == "upgrade"; });
    }

    size_t triggerByte() const { return static_cast<size_t> (layout().cardPage (model).getFamily().triggerByte); }

    int barFill (const juce::Image& shot)
    {
        const auto* bar = layout().cardPage (model).findChildWithID ("upgradeProgress");
        return fillEnd (shot, control ("upgradeProgress"), bar->findColour (juce::ProgressBar::backgroundColourId));
    }

    // Whether the bar shows the text: its white strokes are where the same text drawn by
    // the panel's own look and face puts them, give or take a few edge pixels.
    bool barReads (const juce::Image& shot, const juce::String& text, double value = 1.0)
    {
        const auto bar = control ("upgradeProgress");
        auto& drawn = drawnBars[text + "@" + juce::String (value)];
        if (!drawn.isValid())
            drawn = drawnBar (text, *layout().cardPage (model).findChildWithID ("upgradeProgress"), value);
        const auto area = inShot (bar);
        int strokes = 0;
        int mismatches = 0;
        for (int y = 0; y < bar.getHeight(); ++y)
            for (int x = 0; x < bar.getWidth(); ++x)
            {
                const bool expected = whiteText (drawn.getPixelAt (x, y));
                strokes += expected ? 1 : 0;
                mismatches += expected != whiteText (shot.getPixelAt (area.getX() + x, area.getY() + y)) ? 1 : 0;
            }
        return strokes > 50 && mismatches * 10 < strokes;
    }

    // Waits until the page is there: its upgrade code box drawn over the empty page.
    juce::Image waitForPage (const juce::Image& empty, const juce::String& name)
    {
        const auto box = control ("upgradeCode");
        return waitForShot (name, [&] (const juce::Image& shot)
                            { return differingPixels (empty, shot, box) * 2 > box.getWidth() * box.getHeight(); });
    }

    std::map<juce::String, juce::Image> drawnBars;
    const char* family = "tamsel";
    CardModel model = CardModel::tamsel;
    const char* code = "731";
};
} // namespace

TEST_F (EndToEndFirmware, TamselUpgradeRunsToItsEnd)
{
    client ("offer", family, code, "1.3.0", "修复回声");
    client ("set", family, "pace", 150);
    client ("set", family, "step", 100);
    ASSERT_TRUE (startPanel());
    const auto empty = waitForEmptyWindow (ownName ("no_card"));
    ASSERT_TRUE (empty.isValid());
    client ("plug", family, "--model", "Tamsel", "--software", "1.2.0", "--hardware", "1.0.1");
    const auto idle = waitForPage (empty, "e2e_upgrade_tamsel_idle");
    ASSERT_TRUE (idle.isValid());

    ASSERT_TRUE (startUpgrade (idle, "1.3.0", "修复回声")) << panel().error();
    const auto width = control ("upgradeProgress").getWidth();
    EXPECT_TRUE (waitForShot ("e2e_upgrade_tamsel_running",
                              [&] (const juce::Image& s) { return barFill (s) > 10 && barFill (s) < width - 10; })
                     .isValid())
        << "the bar fills as the card reports its progress";

    EXPECT_TRUE (waitFor ([&] { return card (family)["update"]["job"].toString() == "none"; }));
    EXPECT_EQ (static_cast<int> (card (family)["update"]["status"]), UpgradeStatus::full);
    EXPECT_EQ (byteOf (family, "ui", triggerByte()), 0) << "the card takes back its offer";
    const auto done =
        waitForShot ("e2e_upgrade_tamsel_done", [&] (const juce::Image& s) { return barFill (s) >= width - 3; });
    EXPECT_TRUE (done.isValid()) << "the bar stands full";
    EXPECT_TRUE (barReads (done, utf8 ("升级完成！"))) << "at 升级完成！";
    EXPECT_FALSE (barReads (done, utf8 ("升级出错，请拔插声卡再升级！")));
    EXPECT_TRUE (panel().panelRunning());
}

TEST_F (EndToEndFirmware, MarrowUpgradeThatTheCardEndsWithAnError)
{
    family = "marrow";
    model = CardModel::marrow;
    client ("offer", family, code, "1.2.1", "降噪改进");
    client ("set", family, "pace", 600000); // the card erases until it fails
    ASSERT_TRUE (startPanel());
    const auto empty = waitForEmptyWindow (ownName ("no_card"));
    ASSERT_TRUE (empty.isValid());
    client ("plug", family, "--model", "Marrow", "--software", "1.2.0", "--hardware", "1.0.0");
    const auto idle = waitForPage (empty, "e2e_upgrade_marrow_idle");
    ASSERT_TRUE (idle.isValid());

    ASSERT_TRUE (startUpgrade (idle, "1.2.1", "降噪改进")) << panel().error();
    const auto erasing = waitForShot ("e2e_upgrade_marrow_erasing",
                                      [&] (const juce::Image& s) { return barReads (s, utf8 ("擦除设备程序"), 0.0); });
    EXPECT_TRUE (erasing.isValid()) << "the bar tells that the card erases its program: 擦除设备程序";

    client ("progress", family, "fail");
    EXPECT_EQ (static_cast<int> (card (family)["update"]["status"]), UpgradeStatus::failed);
    EXPECT_EQ (byteOf (family, "ui", triggerByte()), 0) << "the card takes back its offer";
    const auto width = control ("upgradeProgress").getWidth();
    const auto failed =
        waitForShot ("e2e_upgrade_marrow_error", [&] (const juce::Image& s) { return barFill (s) >= width - 3; });
    EXPECT_TRUE (failed.isValid()) << "the bar ends full";
    EXPECT_TRUE (barReads (failed, utf8 ("升级出错，请拔插声卡再升级！"))) << "with 升级出错，请拔插声卡再升级！";
    EXPECT_FALSE (barReads (failed, utf8 ("升级完成！")));
    EXPECT_TRUE (panel().panelRunning());
}

// The replacement window reads the card's progress like the upgrade does: a right click on a
// custom key while the upgrade runs is told so and opens nothing, and the upgrade's bar
// goes on to its end.
TEST_F (EndToEndFirmware, ARightClickOnACustomKeyDuringAnUpgradeOpensNoReplacementWindow)
{
    client ("offer", family, code, "1.3.0", "修复回声");
    client ("set", family, "pace", 600000); // the card erases until the test moves it on
    ASSERT_TRUE (startPanel());
    const auto empty = waitForEmptyWindow (ownName ("no_card"));
    ASSERT_TRUE (empty.isValid());
    client ("plug", family, "--model", "Tamsel", "--software", "1.2.0", "--hardware", "1.0.1");
    const auto idle = waitForPage (empty, "e2e_upgrade_tamsel_key_idle");
    ASSERT_TRUE (idle.isValid());
    ASSERT_TRUE (startUpgrade (idle, "1.3.0", "修复回声")) << panel().error();

    // The Tamsel page's second custom key.
    const juce::Rectangle<int> secondKey{156, 166, 114, 46};
    ASSERT_TRUE (click (onPage (secondKey), 3)) << panel().error();
    ASSERT_TRUE (panel().waitForWindowNamed (utf8 ("提示")).isNotEmpty()) << "the click is answered with a notice";
    panel().screenshotScreen ("e2e_upgrade_key_refused");
    EXPECT_TRUE (panel().waitForWindowNamed (utf8 ("特效替换"), 1).isEmpty()) << "and no replacement window";
    ASSERT_TRUE (answerNotice ({utf8 ("正在升级固件，请等升级完成后再替换特效！")}));

    client ("progress", family, "finish");
    const auto width = control ("upgradeProgress").getWidth();
    const auto done =
        waitForShot ("e2e_upgrade_key_done", [&] (const juce::Image& s) { return barFill (s) >= width - 3; });
    EXPECT_TRUE (done.isValid()) << "the page's bar goes on to its end";
    EXPECT_TRUE (barReads (done, utf8 ("升级完成！"))) << "at 升级完成！";
    EXPECT_TRUE (panel().panelRunning());
}
