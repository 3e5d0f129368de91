// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// Texts exchanged with the device libraries are in the card maker's ANSI code page, GBK.
class AnsiText
{
public:
    // Converts to GBK; characters GBK lacks become '?'.
    static std::string fromString (const juce::String& text);

    // Converts up to maxBytes bytes of GBK, stopping at the first zero byte.
    static juce::String toString (const char* bytes, size_t maxBytes);

    // Converts to GBK and cuts the result to at most maxBytes bytes without splitting a
    // double-byte character.
    static std::string fromStringLimited (const juce::String& text, size_t maxBytes);

    // Converts to GBK, or nothing when a character has no GBK form: for texts such as file
    // paths, where a stand-in character would name something else.
    static std::optional<std::string> fromStringExactly (const juce::String& text);
};
