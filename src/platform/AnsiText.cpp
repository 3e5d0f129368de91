// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AnsiText.h"

#include "platform/GbkCodec.h"

// Converts between juce::String and GBK bytes by handing UTF-8 to and from GbkCodec; where a byte
// limit is given, it counts GBK bytes, not characters.
std::string AnsiText::fromString (const juce::String& text)
{
    return GbkCodec::fromUtf8 (text.toRawUTF8());
}

juce::String AnsiText::toString (const char* bytes, size_t maxBytes)
{
    const auto utf8 = GbkCodec::toUtf8 (bytes, maxBytes);
    return juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
}

std::string AnsiText::fromStringLimited (const juce::String& text, size_t maxBytes)
{
    return GbkCodec::fromUtf8Limited (text.toRawUTF8(), maxBytes);
}
