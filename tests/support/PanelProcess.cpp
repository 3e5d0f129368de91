// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PanelProcess.h"

#include "support/XvfbDisplay.h"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Starts the panel as a child by fork and exec, watches it with waitpid and finds its window
// through xdotool. The pid ties the methods together: start() sets it, and waitForExit() and
// terminate() put it back to -1 once the child is collected. The private home is a directory made
// here under a temporary name, and the child gets it as HOME and XDG_RUNTIME_DIR.
PanelProcess::PanelProcess (const juce::File& runtimeFolder, Surroundings surroundings)
    : runtime (runtimeFolder), around (std::move (surroundings))
{
    home.getFile().createDirectory();
}

PanelProcess::~PanelProcess()
{
    // Ended first, so that the panel no longer writes into the home being deleted.
    terminate();
    home.getFile().deleteRecursively();
}

bool PanelProcess::start()
{
    const auto folder =
        around.programFolder != juce::File() ? around.programFolder : juce::File (SORELL_TEST_PROGRAM_DIR);
    const auto program = folder.getChildFile ("sorell-panel").getFullPathName();
    // Made before the fork: the child only sets what is ready.
    std::vector<std::pair<std::string, std::string>> variables;
    for (const auto& name : around.environment.getAllKeys())
        variables.emplace_back (name.toStdString(), around.environment[name].toStdString());
    const auto homePath = home.getFile().getFullPathName();
    const auto runtimePath = runtime.getFullPathName();
    // One log per test process and panel: GUI tests run side by side.
    static int started = 0;
    // The first panel of test process 4321 logs to panel-4321-1.log, the second to
    // panel-4321-2.log.
    const auto log = juce::File (SORELL_TEST_ARTIFACTS_DIR)
                         .getChildFile ("panel-" + juce::String (::getpid()) + "-" + juce::String (++started) + ".log")
                         .getFullPathName();
    pid = ::fork();
    if (pid == 0)
    {
        // The child goes with the test, even when the test dies without cleaning up.
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        ::setenv ("HOME", homePath.toRawUTF8(), 1);
        ::setenv ("XDG_RUNTIME_DIR", homePath.toRawUTF8(), 1);
        // Without a folder of its own the panel uses one in its private home.
        if (runtimePath.isNotEmpty())
            ::setenv ("SORELL_RUNTIME_DIR", runtimePath.toRawUTF8(), 1);
        else
            ::unsetenv ("SORELL_RUNTIME_DIR");
        // Set last and with overwriting, so a test's own variable wins over the HOME or runtime
        // folder set above.
        for (const auto& [name, value] : variables)
            ::setenv (name.c_str(), value.c_str(), 1);
        const int out = ::open (log.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2 (out, 1);
        ::dup2 (out, 2);
        ::execl (program.toRawUTF8(), program.toRawUTF8(), static_cast<char*> (nullptr));
        ::_exit (127);
    }
    // True only says that the fork worked. A program that could not be executed shows up later as
    // exit status 127.
    return pid > 0;
}

bool PanelProcess::isRunning() const
{
    return pid > 0 && ::waitpid (pid, nullptr, WNOHANG) == 0;
}

int PanelProcess::waitForExit (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            // A death by signal is reported the way a shell does: SIGTERM, number 15, gives 143. A
            // normal exit gives its own status.
            return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        }
        juce::Thread::sleep (10);
    }
    return -1;
}

void PanelProcess::terminate()
{
    if (pid <= 0)
        return;
    ::kill (pid, SIGTERM);
    // The panel has three seconds to end on SIGTERM; after SIGKILL the wait has no bound, as that
    // signal cannot be ignored.
    if (waitForExit (3000) < 0 && pid > 0)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
    pid = -1;
}

juce::String PanelProcess::findWindow (int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    // Gives up early when the panel has ended, rather than searching until the time-out.
    while (isRunning() && juce::Time::getMillisecondCounter() < deadline)
    {
        const auto found = XvfbDisplay::run ({"xdotool", "search", "--onlyvisible", "--pid", juce::String (pid)});
        // Several windows may match, one id to a line; the first is taken.
        if (found.trim().isNotEmpty())
            return juce::StringArray::fromLines (found.trim())[0];
        juce::Thread::sleep (50);
    }
    return {};
}

PanelProcess::Geometry PanelProcess::windowGeometry (const juce::String& window)
{
    Geometry g;
    const auto text = XvfbDisplay::run ({"xdotool", "getwindowgeometry", "--shell", window});
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // A line such as WIDTH=1280 splits into the key WIDTH and the value 1280. Lines with other
        // keys are passed over, and a value that was not printed stays 0.
        const auto key = line.upToFirstOccurrenceOf ("=", false, false);
        const int value = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        if (key == "X")
            g.x = value;
        else if (key == "Y")
            g.y = value;
        else if (key == "WIDTH")
            g.width = value;
        else if (key == "HEIGHT")
            g.height = value;
    }
    return g;
}
