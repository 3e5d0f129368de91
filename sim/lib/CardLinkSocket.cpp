// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardLinkSocket.h"

#include "SimWire.h"
#include "UnixSocket.h"
#include "platform/RuntimeFolderPath.h"

CardLinkSocket::Handle CardLinkSocket::connect()
{
    // The folder is read anew for each connection, so a daemon started later, or in another
    // folder, is found.
    return UnixSocket::connectTo (RuntimeFolderPath::get() + "/" + SimWire::cardSocketName);
}

void CardLinkSocket::setTimeouts (Handle socket, int milliseconds)
{
    UnixSocket::setTimeouts (static_cast<int> (socket), milliseconds);
}

bool CardLinkSocket::writeFrame (Handle socket, uint32_t word, const uint8_t* bytes, size_t count)
{
    return UnixSocket::writeFrame (static_cast<int> (socket), word, bytes, count);
}

bool CardLinkSocket::readFrame (Handle socket, FrameReader& reader, FrameReader::Frame& frame)
{
    return UnixSocket::readFrame (static_cast<int> (socket), reader, frame);
}

void CardLinkSocket::shutdown (Handle socket)
{
    ::shutdown (static_cast<int> (socket), SHUT_RDWR);
}

void CardLinkSocket::close (Handle socket)
{
    ::close (static_cast<int> (socket));
}
