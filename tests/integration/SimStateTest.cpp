// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator program as a person uses it: its client, saved states and endpoints.
#include "support/SimulatorFixture.h"

#include <sys/stat.h>

namespace
{
// Runs the simulator program as a child process and checks its exit codes and output, the files it
// publishes and the state it saves. Tests set up the daemon through the fixture's client calls and
// use runProgram where the behaviour of the program itself is in question. The exit codes tell
// outcomes apart: 0 for success, 1 for a refused command and 2 when no daemon answers. The restore
// test runs a second daemon in another folder and compares the two states as text.
struct Run
{
    // Remains -1 when the process cannot be started, which matches none of the codes the tests
    // expect.
    int exitCode = -1;
    juce::String output;
};

// Runs the real client program with the test's runtime folder.
Run runProgram (const juce::StringArray& arguments)
{
    juce::StringArray command{SimulatorFixture::program().getFullPathName()};
    command.addArray (arguments);
    juce::ChildProcess process;
    // Both streams are collected into one text, so a message counts as output whichever stream it
    // is written to.
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};
    Run run;
    // Reads until the child closes its output, and so comes before the wait: a child blocked on a
    // full pipe would never exit.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    run.exitCode = static_cast<int> (process.getExitCode());
    return run;
}

// Removes the number of connected libraries, which belongs to a running daemon and not to the
// saved state. Copying a juce::var shares its object, so the removal also reaches the caller's
// value; the tests pass temporaries.
juce::var withoutRuntimeCounts (juce::var state)
{
    for (const auto& family : {"tamsel", "verin", "verinp", "korvo", "marrow"})
        if (auto* card = state["cards"][family].getDynamicObject())
            card->removeProperty ("libraries");
    return state;
}

class SimStateTest : public SimulatorFixture
{
};
} // namespace

TEST_F (SimStateTest, SavedStateIsRestoredWhole)
{
    client ("set", "driver", "rate", "96000");
    client ("set", "driver", "version", "120");
    client ("set", "driver", "rates", "44100,48000,96000");
    client ("set", "driver", "cell", "20", "0", "1");
    client ("driver", "error", "3");
    client ("plug", "verinp", "--model", "VerinAIM", "--software", "1.1.6", "--hardware", "3.2.0");
    client ("set", "verinp", "key", "4", "雷声");
    client ("set", "verinp", "effect", "30", "77");
    client ("plug", "korvo", "--serial", "K-9");
    client ("set", "korvo", "word", "5", "1234");
    client ("offer", "marrow", "731", "1.1.6", "中文说明");
    client ("endpoint", "add", "SorellKestra 输出");
    client ("endpoint", "add", "SR-Kestra", "--disabled");

    // Placed beside the runtime folder and named after it, so the file stays out of the folder
    // that the daemon manages.
    const auto file = runtimeFolder().getSiblingFile (runtimeFolder().getFileName() + "-saved.json");
    const auto saved = runProgram ({"save", file.getFullPathName()});
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    const auto before = withoutRuntimeCounts (state());

    // Runs beside the first daemon, which is possible because it has a folder of its own.
    SimulatorFixture::Daemon restored ({"--load", file.getFullPathName()});
    ASSERT_TRUE (restored.isRunning());
    const auto after = withoutRuntimeCounts (restored.state());
    // Compared as text, so the order of properties has to survive saving and loading as well as
    // their values.
    EXPECT_EQ (juce::JSON::toString (after), juce::JSON::toString (before));
    EXPECT_TRUE (restored.folder().getChildFile ("devices/0001/xmosctl").exists());
    // One line per endpoint: its state, a tab and its name, in the order they were added.
    EXPECT_EQ (restored.folder().getChildFile ("endpoints").loadFileAsString(),
               juce::String::fromUTF8 ("active\tSorellKestra 输出\ndisabled\tSR-Kestra\n"));
    file.deleteFile();
}

TEST_F (SimStateTest, EndpointsArePublishedInOrderAndWithdrawnWithTheDaemon)
{
    const auto endpoints = runtimeFolder().getChildFile ("endpoints");
    EXPECT_EQ (endpoints.loadFileAsString(), "");
    client ("endpoint", "add", "Speakers", "--disabled");
    client ("endpoint", "add", "BRIVEL PRO Audio Out 1/2 (USB)");
    EXPECT_EQ (endpoints.loadFileAsString(), "disabled\tSpeakers\nactive\tBRIVEL PRO Audio Out 1/2 (USB)\n");
    client ("endpoint", "remove", "Speakers");
    EXPECT_EQ (endpoints.loadFileAsString(), "active\tBRIVEL PRO Audio Out 1/2 (USB)\n");
    // Removing a name that is no longer there is an error and not a silent success.
    EXPECT_FALSE (tryClient ({"endpoint", "remove", "Speakers"}));
    client ("endpoint", "clear");
    EXPECT_EQ (endpoints.loadFileAsString(), "");
    daemon().stop();
    EXPECT_FALSE (endpoints.exists());
    EXPECT_FALSE (runtimeFolder().getChildFile ("devices").exists());
}

TEST_F (SimStateTest, ClientProgramHelpsRefusesAndReportsAMissingDaemon)
{
    const auto help = runProgram ({"--help"});
    EXPECT_EQ (help.exitCode, 0);
    for (const auto* command :
         {"serve", "stop", "state", "save", "driver up", "driver fail", "driver error", "driver delay", "set driver",
          "plug", "unplug", "event", "offer", "progress", "endpoint add"})
        EXPECT_TRUE (help.output.contains (command)) << command;

    const auto state = runProgram ({"state"});
    EXPECT_EQ (state.exitCode, 0);
    EXPECT_TRUE (juce::JSON::parse (state.output)["driver"]["up"]);

    const struct
    {
        // Each command is well known or plainly wrong in its own way: an unknown model, no card to
        // unplug, a rate that is no number. The ui index 207 is one past the end, as the 207-byte
        // block ends at 206.
        juce::StringArray arguments;
    } refused[] = {{{"plug", "nokia"}},
                   {{"unplug", "tamsel"}},
                   {{"set", "driver", "rate", "x"}},
                   {{"event", "verin", "5"}},
                   {{"driver", "sideways"}},
                   {{"set", "tamsel", "ui", "207", "1"}},
                   {{"progress", "verinp", "fail"}},
                   {{"offer", "korvo", "1", "1.0.0"}},
                   {{"nonsense"}}};
    for (const auto& r : refused)
    {
        const auto run = runProgram (r.arguments);
        EXPECT_EQ (run.exitCode, 1) << r.arguments.joinIntoString (" ");
        EXPECT_TRUE (run.output.isNotEmpty());
    }
    client ("plug", "tamsel");
    // The card was plugged just before, so the same command that succeeded there is refused here.
    EXPECT_EQ (runProgram ({"plug", "tamsel"}).exitCode, 1) << "one card per model";

    // A refused daemon exits by itself; runProgram would otherwise keep reading its output for as
    // long as it served.
    const auto second = runProgram ({"serve"});
    EXPECT_EQ (second.exitCode, 1) << "a second daemon in the same folder is refused";
    EXPECT_TRUE (state.output.isNotEmpty());

    daemon().stop();
    // The daemon is stopped first, so this code differs from the 1 of a command that a running
    // daemon refuses.
    EXPECT_EQ (runProgram ({"state"}).exitCode, 2);
}

TEST_F (SimStateTest, RuntimeFolderAndSocketsArePrivate)
{
    for (const auto* name : {"", "cardsim", "cards", "devices/0001/xmosctl"})
    {
        // The keyword is needed because stat is also the name of a function; the empty braces zero
        // the structure.
        struct stat info
        {
        };
        const auto path = runtimeFolder().getChildFile (name).getFullPathName();
        ASSERT_EQ (::stat (path.toRawUTF8(), &info), 0) << path;
        // The octal mask keeps the permission bits of group and others: 0700 leaves 0 and passes,
        // 0755 leaves 055 and fails.
        EXPECT_EQ (info.st_mode & 077, 0u) << path << " is open to others";
    }
}
