// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the device libraries, the daemon, the client and the test
// fixture all speak these wires.

#include "device/DriverFrame.h"

#include <cstdint>
#include <string>
#include <vector>

// Names and codes shared by the simulator daemon and its peers. Every socket lives in the
// private runtime folder and carries DriverFrame frames.
namespace SimWire
{
// Files and sockets inside the runtime folder.
inline constexpr const char* controlSocketName = "cardsim";   // client commands
inline constexpr const char* cardSocketName = "cards";        // device libraries
inline constexpr const char* endpointsFileName = "endpoints"; // published playback endpoints
inline constexpr const char* devicesFolderName = "devices";   // driver devices
inline constexpr const char* driverDeviceName = "0001";
inline constexpr const char* driverServiceName = "sraudiosrv";

// The loopback bridge, for peers that cannot reach the folder's Unix sockets (a Windows
// program under Wine). The daemon writes "<port>\n<secret as hex>\n" to the bridge file,
// readable only by the user. A peer's first frame has the word bridgeWord and the bytes: the
// secret, then the target (bridgeToCards, or bridgeToDriver followed by the control
// device's path). A wrong secret or target closes the connection unanswered; otherwise the
// daemon answers with a frame of word 1 (connected) or 0 (target not there), then relays
// the bytes both ways to the target's Unix socket.
inline constexpr const char* bridgeFileName = "bridge";
inline constexpr uint32_t bridgeWord = 0x42524447; // "BRDG"
inline constexpr size_t bridgeSecretSize = 32;
inline constexpr uint8_t bridgeToCards = 0;
inline constexpr uint8_t bridgeToDriver = 1;
inline constexpr size_t bridgeMaxPayload = 4096;

// A client command frame: word commandWord, bytes = each argument followed by a zero byte.
// The reply's word is 1 for success or 0 for failure; its bytes are the text to print.
inline constexpr uint32_t commandWord = 0x434d4431; // "CMD1"
inline constexpr size_t controlMaxPayload = 4u << 20;

// The card socket. A library opens two connections: one for its requests (answered with a
// reply frame each) and one on which the card's events arrive. Each starts with a hello
// frame whose bytes are the role byte and the library family ("tamsel", "verinp", ...).
enum CardOp : uint32_t
{
    hello = 1,
    getDeviceInfo,
    getUi,
    sendUi,
    getUser,
    sendUser,
    getUpdateInfo,
    checkUpdate,
    uploadEffect, // slot (4 bytes), path length (4 bytes), path, file bytes
    getEffect,
    sendMic,
    sendReverb,
    sendEcho,
    sendEffect,
    saveEffect,
    setScene, // operation (4 bytes), scene (4 bytes)
    korvoGetInfo,
    korvoGetSettings,
    korvoSendSettings,
};

inline constexpr uint8_t requestRole = 0;
inline constexpr uint8_t eventRole = 1;
inline constexpr uint32_t eventWord = 0x45564e54; // "EVNT": bytes = one event code
inline constexpr size_t cardMaxPayload = (1u << 20) + 4096;

inline std::vector<uint8_t> encodeArguments (const std::vector<std::string>& arguments)
{
    std::vector<uint8_t> bytes;
    for (const auto& argument : arguments)
    {
        bytes.insert (bytes.end(), argument.begin(), argument.end());
        bytes.push_back (0);
    }
    return bytes;
}

inline std::vector<std::string> decodeArguments (const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> arguments;
    std::string current;
    for (const auto byte : bytes)
    {
        if (byte != 0)
        {
            current.push_back (static_cast<char> (byte));
            continue;
        }
        arguments.push_back (current);
        current.clear();
    }
    if (!current.empty())
        arguments.push_back (current);
    return arguments;
}
} // namespace SimWire
