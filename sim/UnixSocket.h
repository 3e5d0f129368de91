// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the device libraries can use it.

#include "device/FrameReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Unix stream sockets of the runtime folder. Both ends refuse a peer of another user.
namespace UnixSocket
{
bool makeAddress (const std::string& path, sockaddr_un& address);

bool peerIsSameUser (int fd);

// A new stream socket and the address of path; -1 when the path does not fit an address.
int openFor (const std::string& path, sockaddr_un& address);

// A listening socket at path (a stale socket file there is replaced), private to the user.
int listenAt (const std::string& path);

// Accepts the next peer of the same user; -1 when the listening socket was shut down.
int acceptPeer (int listenFd);

int connectTo (const std::string& path);

void setTimeouts (int fd, int milliseconds);

bool writeAll (int fd, const uint8_t* data, size_t count);

bool writeFrame (int fd, uint32_t word, const uint8_t* bytes, size_t count);

// Reads until the reader holds a whole frame; false on end of stream, error, time-out or a
// frame the reader refuses.
bool readFrame (int fd, FrameReader& reader, FrameReader::Frame& frame);
} // namespace UnixSocket
