// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FolderWatch.h"

#include "platform/DescriptorWait.h"

#include <chrono>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

// Both waits sleep in the kernel on a descriptor, an inotify watch for a folder and a pidfd for a
// process, until it is readable or the deadline passes. The deadline is fixed once, so a stream of
// events does not extend it.
bool waitForFolderChange (const juce::File& folder, const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = DescriptorWait::after (timeoutMs);
    const int watch = ::inotify_init1 (IN_CLOEXEC);
    // Watched before the first look, so that nothing written in between goes unseen.
    if (watch < 0 || ::inotify_add_watch (watch, folder.getFullPathName().toRawUTF8(),
                                          IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
    {
        if (watch >= 0)
            ::close (watch);
        // With no watch, for example on a missing folder, the condition gets a single look and
        // there is no waiting.
        return condition();
    }
    bool met = condition();
    while (!met && DescriptorWait::ready (watch, POLLIN, deadline))
    {
        alignas (inotify_event) char events[4096];
        // The events are read only to drain them, or the next wait would return at once.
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
    const bool ended = DescriptorWait::ready (process, POLLIN, DescriptorWait::after (timeoutMs));
    ::close (process);
    return ended;
}
