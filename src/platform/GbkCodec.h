// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the panel, the simulator and the device libraries share it.

#include <cstddef>
#include <string>
#include <string_view>

// The code page of the card's libraries (GBK) against UTF-8, both ways, through iconv. A
// byte sequence that cannot be converted becomes '?'.
namespace GbkCodec
{
std::string fromUtf8 (std::string_view utf8);

// Converts and cuts the result to at most maxBytes bytes without splitting a double-byte
// character.
std::string fromUtf8Limited (std::string_view utf8, size_t maxBytes);

// Converts up to maxBytes bytes of GBK, stopping at the first zero byte.
std::string toUtf8 (const char* gbk, size_t maxBytes);
} // namespace GbkCodec
