// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnixSocket.h"

#include "device/DriverFrame.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

// Wraps Unix stream sockets for the simulator's peers: listening, connecting, and sending or
// receiving whole frames. listenAt and connectTo share openFor for the address and the descriptor,
// and both acceptPeer and connectTo keep a connection only when peerIsSameUser agrees. Descriptors
// go to the caller, who must close them; -1 or false means failure.
bool UnixSocket::makeAddress (const std::string& path, sockaddr_un& address)
{
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the memset has already put there.
    if (path.empty() || path.size() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.c_str(), path.size());
    return true;
}

bool UnixSocket::peerIsSameUser (int fd)
{
    ucred credentials{};
    socklen_t length = sizeof (credentials);
    // The kernel supplies these credentials, so they do not depend on anything the peer sends.
    if (::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

int UnixSocket::openFor (const std::string& path, sockaddr_un& address)
{
    if (!makeAddress (path, address))
        return -1;
    return ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

int UnixSocket::listenAt (const std::string& path)
{
    sockaddr_un address;
    const int fd = openFor (path, address);
    if (fd < 0)
        return -1;
    ::unlink (path.c_str());
    // The old socket file had to go first, as bind fails on an existing path. The mode is set
    // before listen, so no connection is taken under a wider one.
    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 ||
        ::chmod (path.c_str(), 0600) != 0 || ::listen (fd, 16) != 0)
    {
        ::close (fd);
        return -1;
    }
    return fd;
}

int UnixSocket::acceptPeer (int listenFd)
{
    for (;;)
    {
        const int fd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return -1;
        }
        // Another user's connection is closed and the wait goes on, so it does not end the
        // caller's accept loop.
        if (peerIsSameUser (fd))
            return fd;
        ::close (fd);
    }
}

int UnixSocket::connectTo (const std::string& path)
{
    sockaddr_un address;
    const int fd = openFor (path, address);
    if (fd < 0)
        return -1;
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || !peerIsSameUser (fd))
    {
        ::close (fd);
        return -1;
    }
    return fd;
}

void UnixSocket::setTimeouts (int fd, int milliseconds)
{
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    // 2500 ms becomes 2 s and 500000 µs. Zero in both fields means no time limit.
    tv.tv_usec = (milliseconds % 1000) * 1000;
    ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof (tv));
    ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof (tv));
}

bool UnixSocket::writeAll (int fd, const uint8_t* data, size_t count)
{
    while (count > 0)
    {
        // MSG_NOSIGNAL makes a closed peer an error return here; otherwise SIGPIPE could end the
        // process. A send may take only part of the data, hence the loop.
        const ssize_t written = ::send (fd, data, count, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        count -= static_cast<size_t> (written);
    }
    return true;
}

bool UnixSocket::writeFrame (int fd, uint32_t word, const uint8_t* bytes, size_t count)
{
    const auto frame = DriverFrame::encode (word, bytes, count);
    return writeAll (fd, frame.data(), frame.size());
}

// One recv can bring part of a frame or several, so the caller must keep the same reader for a
// connection: frames left in it are returned first, before the socket is read again.
bool UnixSocket::readFrame (int fd, FrameReader& reader, FrameReader::Frame& frame)
{
    for (;;)
    {
        if (auto next = reader.next())
        {
            frame = std::move (*next);
            return true;
        }
        if (reader.failed())
            return false;
        uint8_t buffer[8192];
        const ssize_t received = ::recv (fd, buffer, sizeof (buffer), 0);
        if (received < 0 && errno == EINTR)
            continue;
        // Covers a closed peer, even in the middle of a frame, and a timeout set by setTimeouts.
        if (received <= 0)
            return false;
        reader.feed (buffer, static_cast<size_t> (received));
    }
}
