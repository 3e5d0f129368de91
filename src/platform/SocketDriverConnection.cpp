// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SocketDriverConnection.h"

#include "platform/DescriptorWait.h"

#include "device/DriverFrame.h"
#include "device/FrameReader.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SocketDriverConnection::SocketDriverConnection (int socketFd, int timeout) : fd (socketFd), timeoutMs (timeout) {}

SocketDriverConnection::~SocketDriverConnection()
{
    ::close (fd);
}

bool SocketDriverConnection::transact (uint32_t code, const uint8_t* input, uint8_t* output, size_t size)
{
    if (broken)
        return false;

    const auto frame = DriverFrame::encode (code, input, size);
    // A request that fails half-way leaves the stream out of step: every later one fails too.
    broken = true;
    if (!sendAll (frame.data(), frame.size()))
        return false;

    FrameReader reader (DriverFrame::maxPayload);
    const auto deadline = DescriptorWait::after (timeoutMs);
    for (;;)
    {
        if (auto reply = reader.next())
        {
            broken = reader.pending() != 0;
            if (reply->word != 1 || reply->bytes.size() > size)
                return false;
            std::copy (reply->bytes.begin(), reply->bytes.end(), output);
            return true;
        }
        if (reader.failed())
            return false;

        if (!DescriptorWait::ready (fd, POLLIN, deadline))
        {
            late = true;
            return false;
        }
        uint8_t buffer[4096];
        // Never blocks: the wait said there is something to read.
        const auto got = ::recv (fd, buffer, sizeof (buffer), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue; // a signal or a wake-up without data is no loss
        if (got <= 0)
            return false;
        reader.feed (buffer, static_cast<size_t> (got));
    }
}

bool SocketDriverConnection::sendAll (const uint8_t* data, size_t count)
{
    while (count > 0)
    {
        // MSG_NOSIGNAL: a driver gone away must fail the request, not kill the panel.
        const auto sent = ::send (fd, data, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            late = true; // the driver has stopped reading: the send time-out passed
        if (sent <= 0)
            return false;
        data += sent;
        count -= static_cast<size_t> (sent);
    }
    return true;
}
