// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandConnection.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Waits until the socket is ready for `events` or the deadline (a millisecond counter
// value) has passed; signals do not stretch the wait.
bool waitFor (int fd, short events, juce::uint32 deadline)
{
    pollfd entry{fd, events, 0};
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return false;
        const int ready = ::poll (&entry, 1, static_cast<int> (deadline - now));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

juce::uint32 deadlineAfter (int timeoutMs)
{
    return juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (std::max (timeoutMs, 0));
}
} // namespace

CommandConnection::CommandConnection (std::intptr_t socketFd) : handle (socketFd) {}

CommandConnection::~CommandConnection()
{
    ::close (static_cast<int> (handle));
}

int CommandConnection::read (uint8_t* data, size_t size, int timeoutMs)
{
    const int fd = static_cast<int> (handle);
    const auto deadline = deadlineAfter (timeoutMs);
    for (;;)
    {
        if (!waitFor (fd, POLLIN, deadline))
            return timedOut;
        const auto got = ::recv (fd, data, size, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return got < 0 ? failed : static_cast<int> (got);
    }
}

bool CommandConnection::write (const uint8_t* data, size_t size, int timeoutMs)
{
    const int fd = static_cast<int> (handle);
    const auto deadline = deadlineAfter (timeoutMs);
    while (size > 0)
    {
        if (!waitFor (fd, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL: a peer gone away fails the write instead of ending the program.
        const auto sent = ::send (fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t> (sent);
    }
    return true;
}
