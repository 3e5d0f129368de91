// SPDX-License-Identifier: GPL-3.0-or-later
// The real program run with an action while the real panel runs under Xvfb: the action goes
// to the running panel, whose window then shows what a click would have shown; the second
// program tells on standard error what happened and ends with its status. Screenshots stay
// in build/test-artifacts.
#include "gui/EndToEndGui.h"
#include "platform/CommandChannel.h"
#include "platform/Utf8.h"
#include "presets/FactoryPresets.h"
#include "support/SocketPeer.h"

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct ProgramRun
{
    int status = -1;
    juce::String out, err;
};

class PanelCommandGui : public EndToEndGui
{
protected:
    // `sorell-panel` with the arguments, as a hotkey tool starts it: in the test's runtime
    // folder, with a home of its own; waits for it to end.
    ProgramRun runProgram (const juce::StringArray& arguments)
    {
        const auto program = juce::File (SORELL_TEST_PROGRAM_DIR).getChildFile ("sorell-panel").getFullPathName();
        const auto artifacts = juce::File (SORELL_TEST_ARTIFACTS_DIR);
        artifacts.createDirectory();
        const auto out = artifacts.getChildFile (ownName ("stdout") + juce::String (++runs) + ".txt");
        const auto err = artifacts.getChildFile (ownName ("stderr") + juce::String (runs) + ".txt");
        std::vector<std::string> words{program.toStdString()};
        for (const auto& a : arguments)
            words.push_back (a.toStdString());
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back (w.data());
        argv.push_back (nullptr);
        const auto home = runtimeFolder().getChildFile ("home");
        home.createDirectory();
        const auto homePath = home.getFullPathName().toStdString();

        const pid_t child = ::fork();
        if (child == 0)
        {
            ::setenv ("HOME", homePath.c_str(), 1);
            ::dup2 (::open (out.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            ::dup2 (::open (err.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            ::execv (argv[0], argv.data());
            ::_exit (127);
        }
        ProgramRun run;
        int status = 0;
        if (!waitFor ([&] { return ::waitpid (child, &status, WNOHANG) == child; }, 90000))
        {
            ::kill (child, SIGKILL);
            ::waitpid (child, nullptr, 0);
            ADD_FAILURE() << "sorell-panel " << arguments.joinIntoString (" ") << " did not end";
            return run;
        }
        run.status = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        run.out = out.loadFileAsString();
        run.err = err.loadFileAsString();
        return run;
    }

    // The window with nothing changing in it any more: the mouse away from every control.
    juce::Image still (const juce::String& name)
    {
        EXPECT_TRUE (panel().hover ({5, 5})) << panel().error();
        return panel().screenshot (ownName (name));
    }

    // Waits for a screenshot whose area looks exactly as in `expected`.
    juce::Image waitForSame (const juce::Image& expected, juce::Rectangle<int> area, const juce::String& name)
    {
        EXPECT_TRUE (panel().hover ({5, 5})) << panel().error();
        return waitForShot (ownName (name),
                            [&] (const juce::Image& shot) { return differingPixels (expected, shot, area) == 0; });
    }

    // The window with no card: the message line says so, the hardware page empty.
    juce::Image emptyWindow() { return waitForEmptyWindow (ownName ("no_card")); }

    bool effectListReads (const juce::Image& shot, const std::string& name) const
    {
        return reads (shot, {"hardwarePage", "verinp", "effectList"}, juce::String::fromUTF8 (name.c_str()));
    }

    // The first of three screenshots in a row that meet the condition and look alike above
    // the status row (whose run count goes on counting).
    juce::Image settled (const juce::String& name, const std::function<bool (const juce::Image&)>& condition)
    {
        juce::Image last;
        int alike = 0;
        const auto content = juce::Rectangle<int> (PageGeometry::windowWidth, PageGeometry::pageArea.getBottom());
        waitFor (
            [&]
            {
                const auto shot = still (name);
                alike =
                    condition (shot) && differingPixels (last, shot, content) == 0 && last.isValid() ? alike + 1 : 0;
                last = shot;
                return alike == 2;
            });
        return alike == 2 ? last : juce::Image();
    }

    int runs = 0;
};
} // namespace

TEST_F (PanelCommandGui, WithoutAPanelTheProgramSaysSo)
{
    const auto run = runProgram ({"--page", "driver"});
    EXPECT_EQ (run.status, 3);
    EXPECT_EQ (run.err, "sorell-panel: no panel is running for this user (start it, or add --start)\n");

    const auto help = runProgram ({"--help"});
    EXPECT_EQ (help.status, 0);
    for (const auto* action : {"--scene", "--store-scene", "--preset", "--list-presets", "--page", "--ducking"})
        EXPECT_TRUE (help.out.contains (juce::String ("e.g. sorell-panel ") + action)) << action;

    const auto wrong = runProgram ({"--scene", "7"});
    EXPECT_EQ (wrong.status, 2);
    EXPECT_TRUE (wrong.err.startsWith ("sorell-panel: the scene must be a number from 1 to 5")) << wrong.err;
}

TEST_F (PanelCommandGui, APageShownByCommandLooksAsAfterAClick)
{
    ASSERT_TRUE (startPanel());
    const auto empty = emptyWindow();
    ASSERT_TRUE (empty.isValid());
    client ("plug", "korvo"); // a card whose driver page has a sub-page of its own
    const auto area = PageGeometry::pageArea;
    const auto cardPage =
        settled ("card", [&] (const juce::Image& shot) { return differingPixels (empty, shot, area) > 1000; });
    ASSERT_TRUE (cardPage.isValid()) << "the Korvo page came";

    // What a person sees after clicking the driver page's button, and then the card's page again.
    const auto driverButton = layout().bounds ({"driverButton"});
    const auto hardwareButton = layout().bounds ({"hardwareButton"});
    ASSERT_TRUE (click (driverButton)) << panel().error();
    const auto clicked =
        settled ("clicked", [&] (const juce::Image& shot) { return differingPixels (cardPage, shot, area) > 1000; });
    ASSERT_TRUE (clicked.isValid()) << "the driver page came at the click";
    ASSERT_TRUE (click (hardwareButton)) << panel().error();
    ASSERT_TRUE (waitForSame (cardPage, area, "hardware_again").isValid());

    const auto run = runProgram ({"--page", "driver"});
    EXPECT_EQ (run.status, 0);
    EXPECT_EQ (run.err, "sorell-panel: the driver page is on show\n");
    EXPECT_TRUE (waitForSame (clicked, area.getUnion (driverButton).getUnion (hardwareButton), "by_command").isValid())
        << "the page and the page buttons as after the click";

    const auto refused = runProgram ({"--scene", "1"});
    EXPECT_EQ (refused.status, 1);
    EXPECT_TRUE (refused.err.contains ("not a VerinPro card")) << refused.err;
    EXPECT_TRUE (panel().panelRunning());
}

TEST_F (PanelCommandGui, APresetChosenByCommandShowsInTheList)
{
    ASSERT_TRUE (startPanel());
    const auto empty = emptyWindow();
    ASSERT_TRUE (empty.isValid());
    // A card of the first generation: its list starts with the factory presets.
    client ("plug", "verinp", "--model", "VerinPro", "--software", "1.1.5", "--hardware", "3.0.0");
    const auto refresh = layout().cardControl (CardModel::verinPro, "refreshList");
    ASSERT_TRUE (
        settled ("card", [&] (const juce::Image& shot)
                 { return differingPixels (empty, shot, refresh) * 2 > refresh.getWidth() * refresh.getHeight(); })
            .isValid());

    // A person chooses 快歌2 (the seventh) in the list, and then the first preset again.
    const auto box = layout().cardControl (CardModel::verinPro, "effectList");
    const auto& wanted = FactoryPresets::all()[6];
    ASSERT_EQ (wanted.name, "快歌2");
    const auto wantedHex =
        juce::String::toHexString (wanted.record.bytes().data(), static_cast<int> (wanted.record.bytes().size()), 0);
    const auto effect = [&] { return card ("verinp")["effect"].toString(); };
    ASSERT_TRUE (choose (box, 6)) << panel().error();
    ASSERT_TRUE (waitFor ([&] { return effect() == wantedHex; }));
    const auto chosenByHand =
        settled ("chosen_by_hand", [&] (const juce::Image& shot) { return effectListReads (shot, wanted.name); });
    ASSERT_TRUE (chosenByHand.isValid()) << "the box reads 快歌2";
    ASSERT_TRUE (choose (box, -6)) << panel().error();
    ASSERT_TRUE (waitFor ([&] { return effect() != wantedHex; }));
    const auto& firstName = FactoryPresets::all()[0].name;
    const auto first =
        settled ("first_again", [&] (const juce::Image& shot) { return effectListReads (shot, firstName); });
    ASSERT_TRUE (first.isValid()) << "the box reads " << firstName;
    EXPECT_FALSE (effectListReads (first, wanted.name));

    const auto run = runProgram ({"--preset", utf8 ("快歌2")});
    EXPECT_EQ (run.status, 0);
    EXPECT_EQ (run.err, utf8 ("sorell-panel: preset \"快歌2\" sent to the card\n"));
    EXPECT_TRUE (waitFor ([&] { return effect() == wantedHex; })) << "the card took the preset";
    const auto byCommand = waitForSame (chosenByHand, box, "by_command");
    EXPECT_TRUE (byCommand.isValid()) << "the box shows 快歌2 as after the choice";
    EXPECT_TRUE (effectListReads (byCommand, wanted.name));

    const auto listed = runProgram ({"--list-presets"});
    EXPECT_EQ (listed.status, 0);
    EXPECT_EQ (juce::StringArray::fromLines (listed.out.trimEnd())[6], utf8 ("快歌2"));
    EXPECT_EQ (listed.err, "sorell-panel: 10 presets in the effect list\n");
}

TEST_F (PanelCommandGui, StartBringsUpThePanelAndDoesTheActionOnceTheCardIsThere)
{
    // The panel started by the program outlives it; reparented here, it can be waited for.
    ASSERT_EQ (::prctl (PR_SET_CHILD_SUBREAPER, 1), 0);
    XvfbDisplay display;
    ASSERT_TRUE (display.isRunning());
    client ("plug", "verinp", "--model", "VerinPro", "--software", "1.1.5", "--hardware", "3.0.0");

    const auto run = runProgram ({"--start", "--scene", "2"});
    EXPECT_EQ (run.status, 0) << run.err;
    EXPECT_EQ (run.err, utf8 ("sorell-panel: scene 2 recalled (button \"场景2\")\n"));
    EXPECT_EQ (static_cast<int> (card ("verinp")["sceneRecalls"][1]), 1);

    const auto again = runProgram ({"--start", "--store-scene", "2"});
    EXPECT_EQ (again.status, 0) << "the running panel takes it: " << again.err;
    EXPECT_EQ (static_cast<int> (card ("verinp")["sceneStores"][1]), 1);

    const pid_t started = socketPeerProcess (runtimeFolder().getChildFile (CommandChannel::socketName));
    ASSERT_GT (started, 0);
    ::kill (started, SIGTERM);
    int status = 0;
    EXPECT_TRUE (waitFor ([&] { return ::waitpid (started, &status, WNOHANG) == started; }, 10000));
    if (::waitpid (started, nullptr, WNOHANG) == 0)
    {
        ::kill (started, SIGKILL);
        ::waitpid (started, nullptr, 0);
    }
}
