// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FolderWatch.h"

#include <chrono>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Waits until the descriptor can be read or the deadline passes; false at the deadline.
bool readableBefore (int fd, std::chrono::steady_clock::time_point deadline)
{
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll (&waiting, 1, static_cast<int> (left.count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}
} // namespace

bool waitForFolderChange (const juce::File& folder, const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    const int watch = ::inotify_init1 (IN_CLOEXEC);
    // Watched before the first look, so that nothing written in between goes unseen.
    if (watch < 0 || ::inotify_add_watch (watch, folder.getFullPathName().toRawUTF8(),
                                          IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
    {
        if (watch >= 0)
            ::close (watch);
        return condition();
    }
    bool met = condition();
    while (!met && readableBefore (watch, deadline))
    {
        alignas (inotify_event) char events[4096];
        if (::read (watch, events, sizeof (events)) < 0 && errno != EINTR)
            break;
        met = condition();
    }
    ::close (watch);
    return met;
}

bool waitForProcessEnd (pid_t pid, int timeoutMs)
{
    const int process = static_cast<int> (::syscall (SYS_pidfd_open, pid, 0));
    if (process < 0)
        return errno == ESRCH; // already gone
    const bool ended =
        readableBefore (process, std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs));
    ::close (process);
    return ended;
}
