// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the panel and the device libraries use it on Windows.

#include "device/FrameReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A Windows peer's connection to the simulator through its loopback bridge (see SimWire):
// the port and the secret are read from the bridge file of the runtime folder, which only
// Wine shows to a Windows program. Without a runtime folder or a bridge nothing connects.
namespace BridgeSocket
{
using Handle = std::intptr_t;
inline constexpr Handle none = -1;

// Connects to the target within timeoutMs; none when there is no bridge, it refuses, or the
// target is not there.
Handle connect (uint8_t target, const std::string& driverPath, int timeoutMs);

void setTimeouts (Handle socket, int milliseconds);
bool writeAll (Handle socket, const uint8_t* data, size_t count);
bool writeFrame (Handle socket, uint32_t word, const uint8_t* bytes, size_t count);
// Waits until something can be read, at most timeoutMs.
bool waitReadable (Handle socket, int timeoutMs);
// Reads what is there (after waitReadable, or blocking up to the socket's time-out): the
// byte count, 0 at the end of the stream, negative on an error or time-out.
int receive (Handle socket, uint8_t* buffer, size_t size);
bool readFrame (Handle socket, FrameReader& reader, FrameReader::Frame& frame);
void shutdown (Handle socket);
void close (Handle socket);
} // namespace BridgeSocket
