// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AnsiText.h"

#include <cstring>
#include <iconv.h>

namespace
{
// Runs iconv over the whole input; an invalid or unconvertible sequence becomes '?', or
// ends the conversion with nothing when exact is set.
std::optional<std::string> convert (const char* to, const char* from, const char* input, size_t length, bool exact)
{
    iconv_t cd = iconv_open (to, from);
    if (cd == reinterpret_cast<iconv_t> (-1))
        return exact ? std::nullopt : std::optional<std::string> (std::string());

    std::string out;
    char buffer[256];
    auto* in = const_cast<char*> (input);
    size_t inLeft = length;

    while (inLeft > 0)
    {
        char* outPtr = buffer;
        size_t outLeft = sizeof (buffer);
        const size_t rc = iconv (cd, &in, &inLeft, &outPtr, &outLeft);
        out.append (buffer, sizeof (buffer) - outLeft);
        if (rc != static_cast<size_t> (-1) || errno == E2BIG)
            continue;
        if (exact)
        {
            iconv_close (cd);
            return std::nullopt;
        }
        // Skip one byte of a bad or incomplete sequence and mark it.
        out.push_back ('?');
        ++in;
        --inLeft;
    }

    iconv_close (cd);
    return out;
}

bool isLeadByte (unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}
} // namespace

std::string AnsiText::fromString (const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    return *convert ("GBK", "UTF-8", utf8, std::strlen (utf8), false);
}

juce::String AnsiText::toString (const char* bytes, size_t maxBytes)
{
    const size_t length = ::strnlen (bytes, maxBytes);
    const auto utf8 = *convert ("UTF-8", "GBK", bytes, length, false);
    return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
}

std::string AnsiText::fromStringLimited (const juce::String& text, size_t maxBytes)
{
    auto gbk = fromString (text);
    size_t cut = 0;
    while (cut < gbk.size())
    {
        const size_t width = isLeadByte (static_cast<unsigned char> (gbk[cut])) ? 2 : 1;
        if (cut + width > maxBytes)
            break;
        cut += width;
    }
    gbk.resize (std::min (cut, gbk.size()));
    return gbk;
}

std::optional<std::string> AnsiText::fromStringExactly (const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    return convert ("GBK", "UTF-8", utf8, std::strlen (utf8), true);
}
