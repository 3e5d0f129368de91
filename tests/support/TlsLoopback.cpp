// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsLoopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Binds a TCP socket to a loopback port the kernel picks, reads that port back, and closes the
// descriptor on destruction.
TlsLoopback::BoundPort::BoundPort (Kind kind)
{
    fd = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // The port in address is still zero, which asks for a free one; getsockname then overwrites
    // address.
    socklen_t length = sizeof (address);
    if (fd < 0 || bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 ||
        (kind == Kind::listening && listen (fd, 64) != 0) ||
        getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return;
    boundPort = ntohs (address.sin_port);
}

TlsLoopback::BoundPort::~BoundPort()
{
    // Tests fd, not the port, since a failed bind leaves the socket open.
    if (fd >= 0)
        close (fd);
}
