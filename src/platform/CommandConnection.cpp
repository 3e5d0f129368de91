// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandConnection.h"

#include "platform/DescriptorWait.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Moves bytes over a connected socket within a time limit, owning the descriptor until the
// destructor closes it. read() and write() each fix one deadline at the start, so retries do not
// extend the wait.
CommandConnection::CommandConnection (std::intptr_t socketFd) : handle (socketFd) {}

CommandConnection::~CommandConnection()
{
    ::close (static_cast<int> (handle));
}

int CommandConnection::read (uint8_t* data, size_t size, int timeoutMs)
{
    const int fd = static_cast<int> (handle);
    const auto deadline = DescriptorWait::after (timeoutMs);
    for (;;)
    {
        if (!DescriptorWait::ready (fd, POLLIN, deadline))
            return timedOut;
        const auto got = ::recv (fd, data, size, MSG_DONTWAIT);
        // A descriptor reported ready may still have nothing to give, so the loop waits again.
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // For a non-zero `size`, 0 means the peer has closed its end.
        return got < 0 ? failed : static_cast<int> (got);
    }
}

bool CommandConnection::write (const uint8_t* data, size_t size, int timeoutMs)
{
    const int fd = static_cast<int> (handle);
    const auto deadline = DescriptorWait::after (timeoutMs);
    while (size > 0)
    {
        if (!DescriptorWait::ready (fd, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL: a peer gone away fails the write instead of ending the program.
        const auto sent = ::send (fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Part of the data may already have gone out when this returns false.
        if (sent <= 0)
            return false;
        // A send may take only part: 4 of 10 bytes leaves 6 for the next round.
        data += sent;
        size -= static_cast<size_t> (sent);
    }
    return true;
}
