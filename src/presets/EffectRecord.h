// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the preset tool and the fuzzer can use it as well.

#include "presets/EffectParameters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The VerinPro card's whole microphone, reverb and echo setting: 98 bytes in three blocks
// that the card takes separately. Multi-byte fields are little-endian and are always read
// and written byte by byte.
class EffectRecord
{
public:
    static constexpr std::size_t size = 98;
    static constexpr std::size_t micOffset = 0;
    static constexpr std::size_t reverbOffset = 26;
    static constexpr std::size_t echoOffset = 66;

    using Bytes = std::array<uint8_t, size>;
    using MicBlock = std::array<uint8_t, reverbOffset - micOffset>;
    using ReverbBlock = std::array<uint8_t, echoOffset - reverbOffset>;
    using EchoBlock = std::array<uint8_t, size - echoOffset>;

    EffectRecord() = default;
    explicit EffectRecord (const Bytes& raw) : data (raw) {}

    const Bytes& bytes() const { return data; }

    MicBlock micBlock() const;
    ReverbBlock reverbBlock() const;
    EchoBlock echoBlock() const;
    void setMicBlock (const MicBlock& block);
    void setReverbBlock (const ReverbBlock& block);
    void setEchoBlock (const EchoBlock& block);

    // A microphone-only preset: its reverb and echo blocks are all zero bytes.
    bool isMicrophoneOnly() const;

    // The first parameter (an index into EffectParameters::all()) whose value lies outside
    // the range a preset file may give it, so that a reader would refuse the preset; only
    // the microphone block counts for a microphone-only record, as only it is written.
    std::optional<std::size_t> firstValueOutOfRange() const;

    // The parameter's value, sign-extended for the signed types.
    int value (const EffectParameter& parameter) const;
    // Stores the low bits of `value` at the parameter's offset and width.
    void setValue (const EffectParameter& parameter, int value);

    bool operator== (const EffectRecord& other) const { return data == other.data; }
    bool operator!= (const EffectRecord& other) const { return data != other.data; }

private:
    Bytes data{};
};
