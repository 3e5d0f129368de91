// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

// The panel's Chinese texts are UTF-8 literals; the framework's String reads a plain char*
// as ASCII, so every such literal goes through here.
inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// A text of a constant table (UTF-8), as the framework's String.
inline juce::String utf8 (std::string_view text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
