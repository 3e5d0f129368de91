// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/XvfbDisplay.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbDisplay::XvfbDisplay (int width, int height)
{
    previousDisplay = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});

    int fds[2];
    if (::pipe (fds) != 0)
        return;

    const auto screen = juce::String (width) + "x" + juce::String (height) + "x24";
    pid = ::fork();
    if (pid == 0)
    {
        // The child goes with the test, even when the test dies without cleaning up.
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        ::close (fds[0]);
        const int devNull = ::open ("/dev/null", O_WRONLY);
        ::dup2 (devNull, 1);
        ::dup2 (devNull, 2);
        const auto fd = std::to_string (fds[1]);
        ::execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.toRawUTF8(), "-nolisten", "tcp",
                  "-noreset", static_cast<char*> (nullptr));
        ::_exit (127);
    }
    ::close (fds[1]);

    // Xvfb writes the display number it chose once it accepts connections: within 10 s in all.
    std::string number;
    pollfd waitFor{fds[0], POLLIN, 0};
    const auto deadline = static_cast<juce::int64> (juce::Time::getMillisecondCounter()) + 10000;
    char c = 0;
    const auto remainingMs = [&]
    { return static_cast<int> (std::max<juce::int64> (0, deadline - juce::Time::getMillisecondCounter())); };
    while (::poll (&waitFor, 1, remainingMs()) > 0 && ::read (fds[0], &c, 1) == 1 && c != '\n')
        number.push_back (c);
    ::close (fds[0]);

    if (number.empty())
        return;
    display = ":" + juce::String (number);
    ::setenv ("DISPLAY", display.toRawUTF8(), 1);
    internWindowManagerAtoms();
}

// A bare server lacks the atoms a window manager would have made, and the framework only
// looks these up (it never creates them) before it uses them for its windows.
void XvfbDisplay::internWindowManagerAtoms() const
{
    ::Display* connection = XOpenDisplay (display.toRawUTF8());
    if (connection == nullptr)
        return;
    for (const char* atom : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                             "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        XInternAtom (connection, atom, False);
    XCloseDisplay (connection);
}

XvfbDisplay::~XvfbDisplay()
{
    if (pid > 0)
    {
        ::kill (pid, SIGTERM);
        ::waitpid (pid, nullptr, 0);
    }
    if (previousDisplay.isNotEmpty())
        ::setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);
    else
        ::unsetenv ("DISPLAY");
}

juce::String XvfbDisplay::run (const juce::StringArray& command, int timeoutMs)
{
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut))
        return {};
    auto output = process.readAllProcessOutput();
    if (!process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return {};
    }
    return output;
}

juce::File XvfbDisplay::screenshot (const juce::String& name) const
{
    const auto file = juce::File (SORELL_TEST_ARTIFACTS_DIR).getChildFile (name + ".png");
    file.deleteFile();
    run ({"import", "-display", display, "-window", "root", file.getFullPathName()});
    return file;
}
