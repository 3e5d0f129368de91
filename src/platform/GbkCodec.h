// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the panel, the simulator and the device libraries share it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The code page of the card's libraries (GBK) against UTF-8, both ways (iconv on Linux, the
// code-page functions on Windows). A byte sequence that cannot be converted becomes '?'.
namespace GbkCodec
{
std::string fromUtf8 (std::string_view utf8);

// Converts, or gives nothing when a character has no GBK form (for texts such as paths,
// where a stand-in character would name something else).
std::optional<std::string> fromUtf8Exactly (std::string_view utf8);

// Converts and cuts the result to at most maxBytes bytes without splitting a double-byte
// character.
std::string fromUtf8Limited (std::string_view utf8, size_t maxBytes);

// Converts up to maxBytes bytes of GBK, stopping at the first zero byte.
std::string toUtf8 (const char* gbk, size_t maxBytes);
} // namespace GbkCodec
