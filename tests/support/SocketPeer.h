// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The process listening on a Unix socket file (its peer credentials), or -1.
inline pid_t socketPeerProcess (const juce::File& socketFile)
{
    const auto path = socketFile.getFullPathName().toStdString();
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // string::copy writes no terminator; the zeroed structure and the byte held back supply it.
    path.copy (address.sun_path, sizeof (address.sun_path) - 1);
    ucred credentials{};
    socklen_t size = sizeof (credentials);
    // On a connected Unix stream socket, SO_PEERCRED reports the credentials the listener had when
    // it called listen(), so nothing needs to be sent or accepted first.
    const bool ok = ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0 &&
                    ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0;
    ::close (fd);
    return ok ? credentials.pid : -1;
}
