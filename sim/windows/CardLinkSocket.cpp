// SPDX-License-Identifier: GPL-3.0-or-later
#include "lib/CardLinkSocket.h"

#include "SimWire.h"
#include "windows/BridgeSocket.h"

namespace
{
// Carries the card link over the loopback bridge by handing each call to BridgeSocket with the
// handle unchanged. Both sides use -1 for no connection, so results need no translation.
constexpr int connectTimeoutMs = 1000;
}

CardLinkSocket::Handle CardLinkSocket::connect()
{
    // The driver path stays empty, so the hello ends with the target byte.
    return BridgeSocket::connect (SimWire::bridgeToCards, {}, connectTimeoutMs);
}

void CardLinkSocket::setTimeouts (Handle socket, int milliseconds)
{
    BridgeSocket::setTimeouts (socket, milliseconds);
}

bool CardLinkSocket::writeFrame (Handle socket, uint32_t word, const uint8_t* bytes, size_t count)
{
    return BridgeSocket::writeFrame (socket, word, bytes, count);
}

bool CardLinkSocket::readFrame (Handle socket, FrameReader& reader, FrameReader::Frame& frame)
{
    return BridgeSocket::readFrame (socket, reader, frame);
}

void CardLinkSocket::shutdown (Handle socket)
{
    BridgeSocket::shutdown (socket);
}

void CardLinkSocket::close (Handle socket)
{
    BridgeSocket::close (socket);
}
