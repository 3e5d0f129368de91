// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/FactoryPresets.h"

#include <string_view>

namespace
{
// Keeps the built-in presets as hex text and turns them into PresetEntry objects on first use.
// allComplete() checks the length of each text at compile time, which lets decode() index the text
// without bounds checks. all() runs decode() over the table once and hands out the same array from
// then on.
struct Source
{
    std::string_view name;
    // Two digits for each byte and one blank between bytes, with none after the last: 98 * 3 - 1 =
    // 293 characters.
    std::string_view hex; // 98 bytes, byte 0 first
};

// clang-format off
constexpr Source sources[FactoryPresets::count] = {
    {"出厂云效果", "00 64 00 04 01 00 00 00 14 00 00 04 01 00 00 00 14 00 00 04 01 00 00 00 14 00 00 00 06 14 64 18 58 00 64 12 1e 32 0f 0f 82 fd 78 14 80 3e 78 00 ec 13 b0 ff a0 0f 26 02 19 00 3c 00 2c 01 00 00 14 00 01 00 00 c8 32 00 c8 00 29 32 40 1f 32 00 64 00 00 00 01 00 20 03 00 00 01 00 dc 05 00 00 01 00"},
    {"出厂专业效果", "00 64 00 04 01 00 00 00 14 00 00 04 01 00 00 00 14 00 00 04 01 00 00 00 14 00 00 00 50 14 23 19 58 00 64 14 23 5f 23 23 64 fc 78 0a 80 3e 42 00 ec 13 b0 ff a0 0f c8 00 00 00 14 00 2c 01 00 00 14 00 01 00 00 c8 32 00 c8 00 29 32 40 1f 32 00 64 00 00 00 01 00 20 03 00 00 01 00 dc 05 00 00 01 00"},
    {"出厂流行效果", "00 64 01 04 32 00 19 00 90 01 01 04 3e 00 e2 ff 30 11 01 04 50 00 1e 00 ec 2c 00 00 46 19 32 1a 62 00 64 12 32 46 23 23 64 fa 78 0a 28 23 78 00 ec 13 b0 ff a0 0f 26 02 14 00 3c 00 2c 01 00 00 14 00 01 00 00 c8 32 00 c8 00 29 32 40 1f 32 00 64 00 00 00 01 00 20 03 00 00 01 00 dc 05 00 00 01 00"},
    {"出厂KTV效果", "00 64 01 04 3c 00 19 00 2d 00 01 04 3e 00 e2 ff 30 11 01 04 50 00 1e 00 ec 2c 00 00 28 1e 3c 1c 5c 00 64 16 37 4b 32 32 64 fd 78 04 50 46 32 00 ec 13 b0 ff a0 0f 8c 23 ce ff 88 13 2c 01 00 00 14 00 01 00 00 c8 32 00 c8 00 29 32 40 1f 32 00 64 00 00 00 01 00 20 03 00 00 01 00 dc 05 00 00 01 00"},
    {"出厂KTV1(场景2)", "00 64 01 04 3c 00 19 00 2d 00 01 04 3e 00 e2 ff 30 11 01 04 50 00 1e 00 ec 2c 00 00 28 14 3c 1c 5e 00 64 0f 32 37 1e 1e 78 fd 78 14 80 3e 32 00 ec 13 b0 ff a0 0f c8 00 00 00 14 00 2c 01 00 00 14 00 00 00 00 ac 32 00 ac 00 29 32 40 1f 32 00 64 00 00 00 01 00 20 03 00 00 01 00 dc 05 00 00 01 00"},
    {"出厂快歌1(场景3)", "00 64 01 04 3c 00 14 00 26 02 01 06 28 00 ec ff 88 13 00 04 01 00 00 00 14 00 00 00 28 14 2d 14 64 00 64 14 19 5f 41 41 78 fc 78 32 98 3a 64 00 ec 13 b0 ff a0 0f 26 02 1e 00 3c 00 2c 01 00 00 14 00 00 00 1e 87 28 00 96 00 14 64 ac 0d 50 00 f4 01 14 00 28 00 20 03 00 00 01 00 dc 05 00 00 01 00"},
    {"快歌2", "00 64 01 04 3c 00 14 00 2c 01 01 04 3e 00 e2 ff 30 11 01 04 50 00 1e 00 ec 2c 00 00 1e 14 64 14 58 00 64 14 1b 2d 06 06 50 fa 78 1e e0 2e b4 00 ec 13 b0 ff a0 0f c8 00 00 00 14 00 2c 01 00 00 14 00 01 00 00 c8 32 00 c8 00 29 32 40 1f 32 00 64 00 00 00 01 00 20 03 00 00 01 00 dc 05 00 00 01 00"},
    {"快歌3", "00 64 01 04 1e 00 1e 00 58 02 01 06 2d 00 dd ff a0 0f 00 04 01 00 00 00 14 00 00 00 50 0f 32 14 51 00 64 19 23 58 3c 3c 50 fc 78 1e e0 2e b4 00 ec 13 b0 ff a0 0f 26 02 19 00 3c 00 2c 01 00 00 14 00 01 00 00 c8 32 00 c8 00 29 32 40 1f 32 00 64 00 00 00 01 00 20 03 00 00 01 00 dc 05 00 00 01 00"},
    {"大混响1", "00 64 01 04 3c 00 14 00 26 02 01 06 28 00 ec ff 88 13 00 04 01 00 00 00 14 00 00 00 50 14 2d 1c 4c 00 64 14 28 50 50 50 64 fc 78 23 28 23 32 00 ec 13 b0 ff a0 0f c8 00 00 00 14 00 2c 01 00 00 14 00 00 00 00 c8 41 32 b9 00 19 1e ac 0d 32 00 f4 01 14 00 28 00 20 03 00 00 01 00 dc 05 00 00 01 00"},
    {"大混响2", "00 64 01 04 3c 00 14 00 2c 01 01 04 3e 00 e2 ff 30 11 01 04 50 00 1e 00 ec 2c 00 00 1e 19 64 26 4d 00 64 12 23 28 3c 3c 78 fd 78 05 e0 2e b4 00 ec 13 b0 ff a0 0f c8 00 00 00 14 00 2c 01 00 00 14 00 00 00 1e 6e 23 00 78 00 16 64 a0 0f 32 00 f4 01 00 00 01 00 20 03 00 00 01 00 dc 05 00 00 01 00"},
};
// clang-format on

int hexDigit (char c)
{
    // Takes '0' to '9' and 'a' to 'f': 'c' gives 99 - 97 + 10 = 12. The table must stay in lower
    // case, because 'A' would give 65 - 97 + 10 = -22.
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

EffectRecord::Bytes decode (std::string_view hex)
{
    EffectRecord::Bytes bytes{};
    // Byte i has its digits at i * 3 and i * 3 + 1, and the blank follows at i * 3 + 2. In the
    // first record byte 1 is "64" at offsets 3 and 4, which gives 6 * 16 + 4 = 100.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t> (hexDigit (hex[i * 3]) * 16 + hexDigit (hex[i * 3 + 1]));
    return bytes;
}

// Runs inside the static_assert below, so a record with a missing or an extra byte stops the
// build. A row left out is caught too: the array would end in an empty Source, whose hex has
// length 0. Only lengths are compared, so the digits and blanks have to be right in the table
// itself.
constexpr bool allComplete()
{
    for (const auto& s : sources)
        if (s.hex.size() != EffectRecord::size * 3 - 1)
            return false;
    return true;
}
static_assert (allComplete(), "every factory record has 98 bytes");
} // namespace

const std::array<PresetEntry, FactoryPresets::count>& FactoryPresets::all()
{
    // A function-local static is built once, on the first call, and the language makes other
    // threads wait until it is ready. The returned reference therefore stays valid for later
    // callers.
    static const auto entries = []
    {
        std::array<PresetEntry, count> list;
        // Entry i comes from row i, so reordering the table reorders the presets callers see.
        for (std::size_t i = 0; i < count; ++i)
            list[i] = PresetEntry{std::string (sources[i].name), EffectRecord (decode (sources[i].hex))};
        return list;
    }();
    return entries;
}
