// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/EffectRecord.h"

#include <algorithm>

namespace
{
// Gives access to the record's bytes in two ways: as whole blocks, and as single parameters placed
// by the parameter table. Both work on the same array, so a value set through setValue is in the
// next block copied out. The block getters return copies, and a change to one reaches the record
// only through the matching setter.
template <typename Block> Block copyOut (const EffectRecord::Bytes& data, std::size_t offset)
{
    Block block{};
    std::copy_n (data.begin() + static_cast<std::ptrdiff_t> (offset), block.size(), block.begin());
    return block;
}

// The block's type sets how many bytes are written, so type and offset belong together: a
// ReverbBlock has 40 bytes and, from 26, ends just before the echo block at 66.
template <typename Block> void copyIn (EffectRecord::Bytes& data, std::size_t offset, const Block& block)
{
    std::copy (block.begin(), block.end(), data.begin() + static_cast<std::ptrdiff_t> (offset));
}

template <typename Block> bool allZero (const Block& block)
{
    return std::all_of (block.begin(), block.end(), [] (uint8_t b) { return b == 0; });
}
} // namespace

EffectRecord::MicBlock EffectRecord::micBlock() const
{
    return copyOut<MicBlock> (data, micOffset);
}

EffectRecord::ReverbBlock EffectRecord::reverbBlock() const
{
    return copyOut<ReverbBlock> (data, reverbOffset);
}

EffectRecord::EchoBlock EffectRecord::echoBlock() const
{
    return copyOut<EchoBlock> (data, echoOffset);
}

void EffectRecord::setMicBlock (const MicBlock& block)
{
    copyIn (data, micOffset, block);
}

void EffectRecord::setReverbBlock (const ReverbBlock& block)
{
    copyIn (data, reverbOffset, block);
}

void EffectRecord::setEchoBlock (const EchoBlock& block)
{
    copyIn (data, echoOffset, block);
}

bool EffectRecord::isMicrophoneOnly() const
{
    return allZero (reverbBlock()) && allZero (echoBlock());
}

std::optional<std::size_t> EffectRecord::firstValueOutOfRange() const
{
    const auto& parameters = EffectParameters::all();
    // Zero bytes in the other blocks would fail the check, as rev:revBassFreq for one starts at 4,
    // so a microphone-only record is held against the first 17 rows alone.
    const std::size_t written = isMicrophoneOnly() ? EffectParameters::microphoneCount : parameters.size();
    for (std::size_t i = 0; i < written; ++i)
        if (!parameters[i].accepts (value (parameters[i])))
            return i;
    return std::nullopt;
}

int EffectRecord::value (const EffectParameter& parameter) const
{
    const std::size_t at = parameter.offset;
    switch (parameter.type)
    {
        case ParameterType::u8:
            return data[at];
        case ParameterType::i8:
            // The cast brings back the sign: the byte 0xD0 is 208 unsigned and -48 here.
            return static_cast<int8_t> (data[at]);
        case ParameterType::u16:
            return data[at] | (data[at + 1] << 8);
        case ParameterType::i16:
            // The value is cut to 16 bits before it becomes signed, so that the top bit counts as
            // the sign: the bytes 0x6A 0xFF make 0xFF6A, which is -150.
            return static_cast<int16_t> (static_cast<uint16_t> (data[at] | (data[at + 1] << 8)));
    }
    return 0;
}

void EffectRecord::setValue (const EffectParameter& parameter, int value)
{
    // Unsigned bits make the shift and masks well defined for negative values: -150 is stored as
    // 0x6A, then 0xFF. The range is not checked here; CategoryReader::item does that before it
    // calls this.
    const auto bits = static_cast<uint32_t> (value);
    data[parameter.offset] = static_cast<uint8_t> (bits & 0xff);
    if (parameter.width() == 2)
        data[parameter.offset + 1] = static_cast<uint8_t> ((bits >> 8) & 0xff);
}
