// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the device libraries use it.

#include "device/FrameReader.h"

#include <cstddef>
#include <cstdint>

// A device library's connection to the simulator's card socket: on Linux the Unix socket of
// the runtime folder, on Windows (under Wine) the simulator's loopback bridge.
namespace CardLinkSocket
{
using Handle = std::intptr_t;
inline constexpr Handle none = -1;

// A new connection to the card socket of the runtime folder; none when there is no daemon.
Handle connect();

void setTimeouts (Handle socket, int milliseconds);
bool writeFrame (Handle socket, uint32_t word, const uint8_t* bytes, size_t count);
// Reads until the reader holds a whole frame; false on end of stream, error or time-out.
bool readFrame (Handle socket, FrameReader& reader, FrameReader::Frame& frame);
// Wakes a thread blocked reading the socket.
void shutdown (Handle socket);
void close (Handle socket);
} // namespace CardLinkSocket
