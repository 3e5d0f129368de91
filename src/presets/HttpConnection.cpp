// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpConnection.h"

#include "platform/DescriptorWait.h"
#include "presets/HttpHostLookup.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// Opens a TCP connection to the first address of a host that accepts one. The constructor fixes a
// single deadline, looks the host up and tries the addresses in order through connectOne(), which
// leaves the waiting to finishConnect(). Time left is cut to whole milliseconds, so less than one
// counts as none. fd stays -1 when nothing connects.
int remainingMs (Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
    return left > 0 ? static_cast<int> (left) : 0;
}

// Waits until a non-blocking connect has ended; true when it succeeded.
bool finishConnect (int fd, Clock::time_point deadline)
{
    if (!DescriptorWait::ready (fd, POLLOUT, deadline))
        return false;
    // Being writable only means that the attempt has ended; SO_ERROR tells how, with 0 for
    // success.
    int error = 0;
    socklen_t length = sizeof (error);
    return ::getsockopt (fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

int connectOne (const HttpHostLookup::Address& address, Clock::time_point deadline)
{
    // Non-blocking, so that connect() returns at once with EINPROGRESS and the wait can keep to
    // the deadline.
    const int fd = ::socket (address.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const bool connected = ::connect (fd, reinterpret_cast<const sockaddr*> (&address.address), address.length) == 0 ||
                           (errno == EINPROGRESS && finishConnect (fd, deadline));
    // The TLS session reads and writes with socket time-outs, which need a blocking socket.
    if (!connected || ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK) != 0)
    {
        ::close (fd);
        return -1;
    }
    return fd;
}
} // namespace

HttpConnection::HttpConnection (const std::string& host, int port, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);
    // May use up the whole time-out; the deadline is already running, so the attempts get only
    // what is left.
    const auto addresses = HttpHostLookup::resolve (host, port, timeoutMs);
    if (!addresses)
        return;
    for (const auto& address : *addresses)
    {
        if (remainingMs (deadline) == 0)
            return;
        fd = connectOne (address, deadline);
        if (fd >= 0)
            return;
    }
}

HttpConnection::~HttpConnection()
{
    if (fd >= 0)
        ::close (fd);
}
