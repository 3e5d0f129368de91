// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The process behind the simulator's driver socket in a runtime folder (its peer
// credentials), or -1. Lets a test kill the driver the hard way.
inline pid_t driverProcessId (const juce::File& runtimeFolder)
{
    const auto path = runtimeFolder.getChildFile ("devices/0001/xmosctl").getFullPathName().toStdString();
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy (address.sun_path, sizeof (address.sun_path) - 1);
    ucred credentials{};
    socklen_t size = sizeof (credentials);
    const bool ok = ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0 &&
                    ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0;
    ::close (fd);
    return ok ? credentials.pid : -1;
}
