// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFileText.h"

#include <charconv>

namespace
{
// Writes presets as XML text. file puts the header and root tags around one appendCategory call
// per entry, all into the same string; appendCategory escapes the name and writes each parameter
// as an item under its key in the chosen form. Bytes that are not valid UTF-8, or that XML cannot
// hold, become this replacement character.
constexpr std::string_view replacement = "\xef\xbf\xbd";

// Length of the well-formed UTF-8 sequence at `at` that XML may hold, or 0.
std::size_t validSequence (std::string_view text, std::size_t at)
{
    // Past the end this gives 0, which is no continuation byte, so a sequence cut off by the end
    // of the text counts as invalid.
    const auto b = [&] (std::size_t i) { return at + i < text.size() ? static_cast<uint8_t> (text[at + i]) : 0; };
    const auto cont = [&] (std::size_t i) { return (b (i) & 0xc0) == 0x80; };
    const uint8_t lead = b (0);
    // Leads 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf)
        return cont (1) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef)
    {
        if (!cont (1) || !cont (2))
            return 0;
        const uint32_t c = ((lead & 0x0fu) << 12) | ((b (1) & 0x3fu) << 6) | (b (2) & 0x3fu);
        // Refuses overlong forms, surrogates and two noncharacters: ed a0 80 decodes to 0xd800 and
        // gives 0.
        const bool allowed = c >= 0x800 && !(c >= 0xd800 && c <= 0xdfff) && c != 0xfffe && c != 0xffff;
        return allowed ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4)
    {
        if (!cont (1) || !cont (2) || !cont (3))
            return 0;
        // The last two bytes only fill the low 12 bits, which cannot carry the value across either
        // bound. f4 90 gives 0x110000 and is refused.
        const uint32_t c = ((lead & 0x07u) << 18) | ((b (1) & 0x3fu) << 12);
        return c >= 0x10000 && c <= 0x10ffff ? 4 : 0;
    }
    return 0;
}

void appendNumber (std::string& out, int value)
{
    // A 32-bit int needs at most 11 characters, sign included, so the conversion has room.
    char digits[16];
    const auto end = std::to_chars (digits, digits + sizeof digits, value).ptr;
    out.append (digits, static_cast<std::size_t> (end - digits));
}
} // namespace

std::string PresetFileText::escapeName (std::string_view name)
{
    std::string out;
    out.reserve (name.size());
    std::size_t i = 0;
    while (i < name.size())
    {
        const char c = name[i];
        const auto byte = static_cast<uint8_t> (c);
        if (byte >= 0x80)
        {
            const std::size_t length = validSequence (name, i);
            out += length > 0 ? name.substr (i, length) : replacement;
            // A bad sequence advances by one byte only, so a valid character right after a broken
            // lead byte is kept.
            i += length > 0 ? length : 1;
            continue;
        }
        ++i;
        switch (c)
        {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // Tabs and line breaks go out as character references, because an XML reader turns raw
            // ones in an attribute into spaces.
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += byte < 0x20 ? replacement : std::string_view (&c, 1);
                break;
        }
    }
    return out;
}

void PresetFileText::appendCategory (std::string& out, const EffectRecord& record, std::string_view name,
                                     PresetForm form)
{
    out += "<category description=\"";
    out += escapeName (name);
    out += "\">\r\n";
    // A microphone-only record is written as such: 67 items would give its zeroed reverb
    // and echo fields values outside their ranges, and the preset would not read back.
    const std::size_t items = record.isMicrophoneOnly() ? EffectParameters::microphoneCount : EffectParameters::count;
    // Takes parameters from the front of the table, so a microphone-only record depends on those
    // entries coming first.
    for (std::size_t i = 0; i < items; ++i)
    {
        const auto& parameter = EffectParameters::all()[i];
        out += "<item ";
        out += parameter.key (form);
        out += "=\"";
        appendNumber (out, record.value (parameter));
        out += "\"/>\r\n";
    }
    out += "</category>\r\n";
}

std::string PresetFileText::category (const EffectRecord& record, std::string_view name, PresetForm form)
{
    std::string out;
    appendCategory (out, record, name, form);
    return out;
}

std::string PresetFileText::file (const std::vector<PresetEntry>& entries, PresetForm form)
{
    // About 1.6 kB per category in either form; one allocation for the whole text.
    constexpr std::size_t perCategory = 2048;
    std::string out;
    out.reserve (header.size() + rootOpen.size() + rootClose.size() + perCategory * entries.size());
    out += header;
    out += rootOpen;
    for (const auto& entry : entries)
        appendCategory (out, entry.record, entry.name, form);
    out += rootClose;
    return out;
}
