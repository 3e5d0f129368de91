// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of a program to its mapped window, seen by waiting for the X server's MapNotify
// on the root window instead of looking for the window at intervals. Before the program
// starts, the tool maps a window of its own and times the same event: that round trip is
// the finest the instrument can see. After a settling pause it reads the program's
// resident memory, then ends the program.
//   sorell-map-timer [--any-window] SETTLE_MS PROGRAM [ARGUMENTS...]
// --any-window takes a main window whatever process it names (a Windows program under Wine
// runs in a process that the tool did not start).
// Prints one line: "map_us=... floor_us=... rss_kB=..."; exits 1 when no window came.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto windowTimeout = std::chrono::seconds (30);
constexpr int smallestWindow = 100; // pixels; smaller top-level windows are not the program's main window

double microsBetween (Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro> (to - from).count();
}

// Reads events until `wanted` takes one, `alive` fails or the deadline passes. `seen` is
// when the event was taken from the connection, before `wanted` looks at it.
bool waitFor (Display* display, const std::function<bool (const XEvent&)>& wanted, const std::function<bool()>& alive,
              Clock::time_point& seen)
{
    const auto deadline = Clock::now() + windowTimeout;
    while (Clock::now() < deadline && alive())
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            const auto at = Clock::now();
            if (wanted (event))
            {
                seen = at;
                return true;
            }
        }
        pollfd connection{ConnectionNumber (display), POLLIN, 0};
        ::poll (&connection, 1, 50);
    }
    return false;
}

// The _NET_WM_PID of a window; 0 when it has none.
long windowPid (Display* display, Window window)
{
    const Atom property = XInternAtom (display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty (display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                            &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        pid = *reinterpret_cast<long*> (data);
    if (data != nullptr)
        XFree (data);
    return pid;
}

// A top-level window of the program (or of no declared program; of any, when `program` is 0)
// big enough to be a main window.
bool isMainWindowOf (Display* display, const XEvent& event, pid_t program)
{
    if (event.type != MapNotify || event.xmap.event != DefaultRootWindow (display) || event.xmap.override_redirect)
        return false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes (display, event.xmap.window, &attributes) == 0 || attributes.width < smallestWindow ||
        attributes.height < smallestWindow)
        return false;
    if (program == 0)
        return true;
    const long pid = windowPid (display, event.xmap.window);
    return pid == 0 || pid == program;
}

// From a map request of the tool's own window to its MapNotify.
double floorMicros (Display* display)
{
    const Window own = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XSync (display, False);
    const auto requested = Clock::now();
    XMapWindow (display, own);
    XFlush (display);
    Clock::time_point seen;
    const bool mapped = waitFor (
        display, [own] (const XEvent& event) { return event.type == MapNotify && event.xmap.window == own; },
        [] { return true; }, seen);
    XDestroyWindow (display, own);
    XSync (display, False);
    return mapped ? microsBetween (requested, seen) : -1;
}

// The measured program, ended with the tool however the tool ends.
class Program
{
public:
    explicit Program (char** argv) : pid (::fork())
    {
        if (pid != 0)
            return;
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        const int quiet = ::open ("/dev/null", O_WRONLY);
        ::dup2 (quiet, STDOUT_FILENO);
        ::dup2 (quiet, STDERR_FILENO);
        ::execvp (argv[0], argv);
        ::_exit (127);
    }

    ~Program()
    {
        if (!running())
            return;
        ::kill (pid, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds (5);
        while (running() && Clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        if (!running())
            return;
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }

    bool running()
    {
        if (!reaped && ::waitpid (pid, nullptr, WNOHANG) != 0)
            reaped = true;
        return !reaped;
    }

    const pid_t pid;

private:
    bool reaped = false;
};

long residentKb (pid_t pid)
{
    std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:")
        {
            long kb = -1;
            status >> kb;
            return kb;
        }
    return -1;
}
} // namespace

int main (int argc, char** argv)
{
    const bool anyWindow = argc > 1 && std::string (argv[1]) == "--any-window";
    if (anyWindow)
    {
        --argc;
        ++argv;
    }
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: sorell-map-timer [--any-window] SETTLE_MS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display\n");
        return 2;
    }
    ::fcntl (ConnectionNumber (display), F_SETFD, FD_CLOEXEC);
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    const double floor = floorMicros (display);

    const auto started = Clock::now();
    double map = -1;
    long rss = -1;
    {
        Program program (argv + 2);
        Clock::time_point seen;
        if (waitFor (
                display,
                [&] (const XEvent& event) { return isMainWindowOf (display, event, anyWindow ? 0 : program.pid); },
                [&program] { return program.running(); }, seen))
        {
            map = microsBetween (started, seen);
            std::this_thread::sleep_for (std::chrono::milliseconds (std::atol (argv[1])));
            rss = residentKb (program.pid);
        }
    }
    XCloseDisplay (display);
    if (map < 0)
    {
        std::fprintf (stderr, "%s mapped no window\n", argv[2]);
        return 1;
    }
    std::printf ("map_us=%.0f floor_us=%.1f rss_kB=%ld\n", map, floor, rss);
    return 0;
}
