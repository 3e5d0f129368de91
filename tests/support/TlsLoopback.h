// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Loopback sockets for the test servers. A port is never looked up, let go and taken again:
// whatever a test names stays bound by the test for as long as it is named.
namespace TlsLoopback
{
// A TCP socket bound to a port of the system's choosing on 127.0.0.1, closed when it goes.
// Listening, it takes connections for a server it is handed to; not listening, it holds a
// port on which every connection is refused.
class BoundPort
{
public:
    enum class Kind
    {
        listening,
        refusing
    };

    explicit BoundPort (Kind kind);
    ~BoundPort();

    BoundPort (const BoundPort&) = delete;
    BoundPort& operator= (const BoundPort&) = delete;

    // -1 when the socket could not be bound.
    int port() const { return boundPort; }
    int descriptor() const { return fd; }

private:
    int fd = -1;
    int boundPort = -1;
};
} // namespace TlsLoopback
