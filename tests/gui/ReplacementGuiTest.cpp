// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with a simulated Tamsel card: a right click on a custom key
// opens the replacement window, a sample effect chosen in it goes to the card, and the
// window shows the upload. Screenshots stay in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf8.h"
#include "support/Sha256.h"

namespace
{
// The Tamsel page's second custom key.
const juce::Rectangle<int> secondKey{156, 166, 114, 46};

// The replacement window's content below its title bar, inside its one-pixel border.
const juce::Point<int> contentInWindow{1, 27};
const juce::Rectangle<int> effectList{101, 20, 200, 30};
const juce::Rectangle<int> replaceButton{222, 63, 86, 46};
const juce::Rectangle<int> progressBar{20, 124, 280, 24};

// How far the bar's blue reaches from its left end, on a row through its middle (the text
// sits in the middle of the bar, the fill's edge lies right of it or at the bar's end).
int uploadFill (const juce::Image& shot)
{
    const auto row = contentInWindow.y + progressBar.getCentreY();
    int end = 0;
    for (int x = 2; x < progressBar.getWidth() - 1; ++x)
    {
        const auto c = shot.getPixelAt (contentInWindow.x + progressBar.getX() + x, row);
        if (c.getBlue() - c.getRed() > 60)
            end = x;
    }
    return end;
}

class ReplacementGui : public EndToEndGui
{
protected:
    // Pictures of another window of the panel until one meets the condition.
    juce::Image waitForShotOf (const juce::String& window, const juce::String& name,
                               const std::function<bool (const juce::Image&)>& condition)
    {
        juce::Image shot;
        const bool met = waitFor (
            [&]
            {
                shot = panel().screenshotOf (window, name);
                return shot.isValid() && condition (shot);
            });
        return met ? shot : juce::Image();
    }

    juce::var upload() { return card ("tamsel")["upload"]; }
};

TEST_F (ReplacementGui, ARightClickedKeyTakesAChosenSampleEffectAndTheWindowShowsTheUpload)
{
    client ("plug", "tamsel", "--model", "Tamsel", "--software", "1.2.0", "--hardware", "1.0.1");
    // Slow enough that the upload can be seen in progress; the test ends it.
    client ("set", "tamsel", "pace", "2000");
    ASSERT_TRUE (startPanel());

    // The page takes clicks once the card is present.
    juce::String window;
    for (int attempt = 0; attempt < 20 && window.isEmpty(); ++attempt)
    {
        ASSERT_TRUE (click (onPage (secondKey), 3)) << panel().error();
        window = panel().waitForWindowNamed (utf8 ("特效替换"), 500);
    }
    ASSERT_TRUE (window.isNotEmpty()) << "a right click on a custom key opens the window";
    const auto main = PanelProcess::windowGeometry (panel().window());
    const auto placed = PanelProcess::windowGeometry (window);
    const auto firstKey = PanelUnderXvfb::contentOrigin() + onPage (juce::Point<int> (20, 166));
    EXPECT_NEAR (placed.x, main.x + firstKey.x + 200, 1);
    EXPECT_NEAR (placed.y, main.y + firstKey.y - 220, 1);
    EXPECT_EQ (placed.width, 324);
    EXPECT_EQ (placed.height, 228);

    // The list opens below itself as a window of its own; the fourth item is 笑声, picked with
    // the keyboard as a person scrolling through the list does (a click that follows the list's
    // opening too closely is not taken as a choice).
    const auto before = panel().windows();
    ASSERT_TRUE (panel().clickIn (window, contentInWindow + effectList.getCentre()));
    const auto list = panel().waitForNewWindow (before);
    ASSERT_TRUE (list.isNotEmpty()) << "the effect list opens";
    panel().screenshotScreen ("replacement_list_open");
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE (panel().key ("Down")) << panel().error();
    ASSERT_TRUE (panel().key ("Return")) << panel().error();
    ASSERT_TRUE (panel().waitUntilGone (list)) << "the chosen item closes the list";
    ASSERT_TRUE (panel().clickIn (window, contentInWindow + replaceButton.getCentre()));

    const auto file = ProgramFolder::child ("repsound").getChildFile (juce::String::fromUTF8 ("笑声.bin"));
    juce::var sent;
    waitFor (
        [&]
        {
            sent = upload();
            return sent["sha256"].toString().isNotEmpty();
        });
    // The card loads a private copy of the checked file, in the runtime folder.
    EXPECT_EQ (juce::File (sent["path"].toString()).getParentDirectory(), runtimeFolder());
    EXPECT_EQ (sent["sha256"].toString().toStdString(), sha256Of (file));
    EXPECT_EQ (static_cast<int> (sent["slot"]), 2);

    const auto uploading =
        waitForShotOf (window, "replacement_uploading",
                       [] (const juce::Image& shot) { return uploadFill (shot) > 10 && uploadFill (shot) < 260; });
    EXPECT_TRUE (uploading.isValid()) << "the bar fills while the card loads the effect";

    client ("progress", "tamsel", "finish");
    const auto done =
        waitForShotOf (window, "replacement_done",
                       [] (const juce::Image& shot) { return uploadFill (shot) >= progressBar.getWidth() - 3; });
    EXPECT_TRUE (done.isValid()) << "the finished bar stands full";

    // The title bar's close button, at its right end.
    ASSERT_TRUE (panel().clickIn (window, {placed.width - 16, 13}));
    EXPECT_TRUE (panel().waitUntilGone (window)) << "the window closes once the card has finished";
    EXPECT_TRUE (panel().panelRunning());
}
} // namespace
