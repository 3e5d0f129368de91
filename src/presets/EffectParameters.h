// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the preset tool and the fuzzer can use it as well.

#include <array>
#include <cstddef>
#include <string_view>

// The two spellings of a parameter key in preset files: "para1" … "para67" in the panel's own
// files, "mic:fxVol" … "echo:echoEQ:eq3Q" in the lists published by the effect server.
enum class PresetForm
{
    numbered,
    named
};

enum class ParameterType
{
    u8,
    i8,
    u16,
    i16
};

// One field of the effect record: its two keys, where it lies, how wide and signed it is,
// and the range a preset file may give it.
struct EffectParameter
{
    int number; // 1 … 67
    std::string_view numberedKey;
    std::string_view namedKey;
    std::size_t offset;
    ParameterType type;
    int minimum;
    int maximum;

    std::string_view key (PresetForm form) const { return form == PresetForm::numbered ? numberedKey : namedKey; }
    bool isSigned() const { return type == ParameterType::i8 || type == ParameterType::i16; }
    std::size_t width() const { return type == ParameterType::u16 || type == ParameterType::i16 ? 2 : 1; }
    bool accepts (long long value) const { return value >= minimum && value <= maximum; }
};

// The table of the 67 parameters of the effect record, in parameter order. Every reader
// and writer of effect records works from it.
class EffectParameters
{
public:
    static constexpr std::size_t count = 67;
    // Parameters 1 to 17 are the microphone block; a preset may carry only these.
    static constexpr std::size_t microphoneCount = 17;

    static const std::array<EffectParameter, count>& all();

    // Index (0 … 66) of the parameter whose key in the given form is exactly `key`, or -1.
    static int indexOf (std::string_view key, PresetForm form);
};
