// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the frame fuzzer can drive it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The simulated audio driver: its settings, status and routing matrix, and the answers to
// the parameter and command requests of its control socket.
class DriverState
{
public:
    static constexpr size_t matrixCells = 784;
    static constexpr size_t maxRates = 30; // words 2..31 of a 128-byte reply

    struct Reply
    {
        bool ok = false;
        std::vector<uint8_t> bytes;
    };

    // Answers one request frame; a frame of the wrong size or an unknown request fails.
    Reply handle (uint32_t code, const std::vector<uint8_t>& request);

    std::array<uint8_t, 128> statusBlock() const;
    bool rateIsOffered (uint32_t rate) const;

    // Reply behaviour set by the client.
    bool failing = false;
    int delayMs = 0;
    // Replies answered but held back by the delay at this moment.
    int repliesHeld = 0;

    uint32_t firstWord = 0;
    uint32_t productId = 0;
    uint32_t rate = 48000;
    uint32_t latency = 2;
    uint32_t buffer = 128;
    uint32_t errorWord = 0;
    uint32_t asioState = 2;
    uint32_t version = 118;
    uint32_t runCounter = 0;
    uint8_t duckingOn = 0;
    uint8_t duckingThreshold = 30;
    uint8_t duckingDepth = 50;
    uint8_t duckingSpeed = 40;
    uint32_t asioResets = 0;
    uint32_t duckingSwitches = 0; // ducking switch requests taken, on or off
    std::vector<uint32_t> rates{44100, 48000, 88200, 96000, 176400, 192000};
    std::array<int32_t, matrixCells> matrix{};

private:
    Reply parameter (const std::vector<uint8_t>& request);
    Reply command (const std::vector<uint8_t>& request);
    bool setItem (uint32_t item, const uint8_t* values);
    Reply getItem (uint32_t item);
};
