// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsLoopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace
{
sockaddr_in loopback (int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons (static_cast<uint16_t> (port));
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    return address;
}
} // namespace

int TlsLoopback::freePort()
{
    const int fd = socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback (0);
    socklen_t length = sizeof (address);
    int port = -1;
    if (bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0 &&
        getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) == 0)
        port = ntohs (address.sin_port);
    close (fd);
    return port;
}

bool TlsLoopback::waitForListener (int port, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        const int fd = socket (AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback (port);
        const bool connected = connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
        close (fd);
        if (connected)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return false;
}
