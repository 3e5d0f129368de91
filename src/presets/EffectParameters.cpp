// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/EffectParameters.h"

#include <string>
#include <unordered_map>

namespace
{
using T = ParameterType;

// Holds the table that gives each parameter its two keys, its place and type in the record and its
// range, and finds a table row by key. Row i must carry number i + 1, because both lookups return
// the number less one and callers use that as the row index. The offsets leave no gaps: each is
// the one before plus that row's width, and the last, 96 with two bytes, ends the record at 98.
// Numbered keys are turned into an index by arithmetic, named keys through a hash map.
constexpr int gainLimit = 150;
// The rows with this maximum start at 1, so they refuse 0, and they are two bytes wide, as 12800
// does not fit in one. Any range in the table has to fit its row's type, because
// EffectRecord::setValue cuts off the bits that do not fit.
constexpr int qMaximum = 12800;
// These bounds serve the two-byte frequency rows. rev:revHsFreq and rev:revBassFreq are one byte
// wide and have ranges of their own, 0 to 255 and 4 to 200.
constexpr int lowestHz = 20;
constexpr int highestHz = 20000;

// clang-format off
constexpr std::array<EffectParameter, EffectParameters::count> table {{
    { 1, "para1",  "mic:fxVol",                0,  T::i8,  -127,       127 },
    { 2, "para2",  "mic:fxDirect",             1,  T::u8,  0,          100 },
    { 3, "para3",  "mic:modeEQ0:eqEnable",     2,  T::u8,  0,          1 },
    { 4, "para4",  "mic:modeEQ0:eqType",       3,  T::u8,  4,          6 },
    { 5, "para5",  "mic:modeEQ0:eqQ",          4,  T::u16, 1,          qMaximum },
    { 6, "para6",  "mic:modeEQ0:eqGain",       6,  T::i16, -gainLimit, gainLimit },
    { 7, "para7",  "mic:modeEQ0:eqFreq",       8,  T::u16, lowestHz,   highestHz },
    { 8, "para8",  "mic:modeEQ1:eqEnable",     10, T::u8,  0,          1 },
    { 9, "para9",  "mic:modeEQ1:eqType",       11, T::u8,  4,          6 },
    {10, "para10", "mic:modeEQ1:eqQ",          12, T::u16, 1,          qMaximum },
    {11, "para11", "mic:modeEQ1:eqGain",       14, T::i16, -gainLimit, gainLimit },
    {12, "para12", "mic:modeEQ1:eqFreq",       16, T::u16, lowestHz,   highestHz },
    {13, "para13", "mic:modeEQ2:eqEnable",     18, T::u8,  0,          1 },
    {14, "para14", "mic:modeEQ2:eqType",       19, T::u8,  4,          6 },
    {15, "para15", "mic:modeEQ2:eqQ",          20, T::u16, 1,          qMaximum },
    {16, "para16", "mic:modeEQ2:eqGain",       22, T::i16, -gainLimit, gainLimit },
    {17, "para17", "mic:modeEQ2:eqFreq",       24, T::u16, lowestHz,   highestHz },
    {18, "para18", "rev:revMute",              26, T::u8,  0,          1 },
    {19, "para19", "rev:revBypass",            27, T::u8,  0,          1 },
    {20, "para20", "rev:revPreDly",            28, T::u8,  0,          255 },
    {21, "para21", "rev:revPreRepeat",         29, T::u8,  0,          100 },
    {22, "para22", "rev:revDiffustion",        30, T::u8,  0,          100 },
    {23, "para23", "rev:revDecay",             31, T::u8,  0,          100 },
    {24, "para24", "rev:revDensity",           32, T::u8,  0,          100 },
    {25, "para25", "rev:revDirect",            33, T::u8,  0,          100 },
    {26, "para26", "rev:revVol",               34, T::u8,  0,          100 },
    {27, "para27", "rev:revEarlyRef",          35, T::u8,  0,          100 },
    {28, "para28", "rev:revLateRev",           36, T::u8,  0,          100 },
    {29, "para29", "rev:revWidth",             37, T::u8,  0,          100 },
    {30, "para30", "rev:revLfoDepth",          38, T::u8,  0,          100 },
    {31, "para31", "rev:revLfoFreq",           39, T::u8,  0,          100 },
    {32, "para32", "rev:revHsFreq",            40, T::u8,  0,          255 },
    {33, "para33", "rev:revHsGain",            41, T::i8,  -48,        0 },
    {34, "para34", "rev:revBassFreq",          42, T::u8,  4,          200 },
    {35, "para35", "rev:revBassQ",             43, T::u8,  1,          100 },
    {36, "para36", "rev:revEQ:lowPassFreq",    44, T::u16, lowestHz,   highestHz },
    {37, "para37", "rev:revEQ:highPassFreq",   46, T::u16, lowestHz,   highestHz },
    {38, "para38", "rev:revEQ:eq1Freq",        48, T::u16, lowestHz,   highestHz },
    {39, "para39", "rev:revEQ:eq1Gain",        50, T::i16, -gainLimit, gainLimit },
    {40, "para40", "rev:revEQ:eq1Q",           52, T::u16, 1,          qMaximum },
    {41, "para41", "rev:revEQ:eq2Freq",        54, T::u16, lowestHz,   highestHz },
    {42, "para42", "rev:revEQ:eq2Gain",        56, T::i16, -gainLimit, gainLimit },
    {43, "para43", "rev:revEQ:eq2Q",           58, T::u16, 1,          qMaximum },
    {44, "para44", "rev:revEQ:eq3Freq",        60, T::u16, lowestHz,   highestHz },
    {45, "para45", "rev:revEQ:eq3Gain",        62, T::i16, -gainLimit, gainLimit },
    {46, "para46", "rev:revEQ:eq3Q",           64, T::u16, 1,          qMaximum },
    {47, "para47", "echo:echoMute",            66, T::u8,  0,          1 },
    {48, "para48", "echo:echoBypass",          67, T::u8,  0,          1 },
    {49, "para49", "echo:echoLPreDly",         68, T::u8,  0,          250 },
    {50, "para50", "echo:echoLTime",           69, T::u8,  0,          255 },
    {51, "para51", "echo:echoRepeat",          70, T::u8,  0,          100 },
    {52, "para52", "echo:echoRPreDly",         71, T::u8,  0,          250 },
    {53, "para53", "echo:echoRTime",           72, T::u8,  0,          255 },
    {54, "para54", "echo:echoDirect",          73, T::u8,  0,          100 },
    {55, "para55", "echo:echoVol",             74, T::u8,  0,          100 },
    {56, "para56", "echo:echoWidth",           75, T::u8,  0,          100 },
    {57, "para57", "echo:echoEQ:lowPassFreq",  76, T::u16, lowestHz,   highestHz },
    {58, "para58", "echo:echoEQ:highPassFreq", 78, T::u16, lowestHz,   highestHz },
    {59, "para59", "echo:echoEQ:eq1Freq",      80, T::u16, lowestHz,   highestHz },
    {60, "para60", "echo:echoEQ:eq1Gain",      82, T::i16, -gainLimit, gainLimit },
    {61, "para61", "echo:echoEQ:eq1Q",         84, T::u16, 1,          qMaximum },
    {62, "para62", "echo:echoEQ:eq2Freq",      86, T::u16, lowestHz,   highestHz },
    {63, "para63", "echo:echoEQ:eq2Gain",      88, T::i16, -gainLimit, gainLimit },
    {64, "para64", "echo:echoEQ:eq2Q",         90, T::u16, 1,          qMaximum },
    {65, "para65", "echo:echoEQ:eq3Freq",      92, T::u16, lowestHz,   highestHz },
    {66, "para66", "echo:echoEQ:eq3Gain",      94, T::i16, -gainLimit, gainLimit },
    {67, "para67", "echo:echoEQ:eq3Q",         96, T::u16, 1,          qMaximum },
}};
// clang-format on

// "para" followed by the parameter number as written by the panel (no leading zero).
int numberedIndex (std::string_view key)
{
    constexpr std::string_view prefix = "para";
    // One or two characters must follow the prefix, so "para" and "para100" are refused here. This
    // also makes sure that digits[0] exists below and that the number cannot exceed 99.
    if (key.size() <= prefix.size() || key.size() > prefix.size() + 2 || key.substr (0, prefix.size()) != prefix)
        return -1;
    const auto digits = key.substr (prefix.size());
    // A key has to match the table's spelling exactly: "para7" is a parameter, while "para07" and
    // "para0" are not.
    if (digits[0] == '0')
        return -1;
    int number = 0;
    for (char c : digits)
    {
        // Any other character refuses the whole key instead of ending the number, so "para1x" is
        // not taken for para1.
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    // Two digits can go up to 99, so the upper bound is needed: "para42" gives 41, "para67" gives
    // 66, the last row, and "para68" gives -1.
    return number >= 1 && number <= static_cast<int> (EffectParameters::count) ? number - 1 : -1;
}

// The map from named key to row index, built from the table on the first call and only read
// afterwards. The language guarantees that a static like this is set up once, even if several
// threads arrive together. Its keys are views of the table's string literals, which last as long
// as the program, so no text is copied.
const std::unordered_map<std::string_view, int>& namedIndex()
{
    static const auto map = []
    {
        std::unordered_map<std::string_view, int> keys;
        // emplace keeps the first of two equal keys, so a named key used twice in the table would
        // make the later row impossible to find by name.
        for (const auto& p : table)
            keys.emplace (p.namedKey, p.number - 1);
        return keys;
    }();
    return map;
}
} // namespace

// The table is a constant that lives for the whole run, so callers may hold on to the reference
// and to its rows.
const std::array<EffectParameter, EffectParameters::count>& EffectParameters::all()
{
    return table;
}

// Each form knows only its own spelling: "para5" gives 4 in the numbered form and -1 in the named
// form, where the same parameter is "mic:modeEQ0:eqQ". Callers have to rule out -1 before they use
// the result as an index.
int EffectParameters::indexOf (std::string_view key, PresetForm form)
{
    if (form == PresetForm::numbered)
        return numberedIndex (key);
    const auto& map = namedIndex();
    const auto found = map.find (key);
    return found == map.end() ? -1 : found->second;
}
