// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GbkCodec.h"

#include <cstring>
#include <windows.h>

namespace
{
// Converts text between UTF-8 and code page 936 by way of UTF-16, the form Windows converts to and
// from. The plain conversions replace what cannot be represented and always give a text; the exact
// one gives nothing instead. The limited one shortens the converted bytes without splitting a
// character.
constexpr UINT gbkCodePage = 936;

// A byte in this range starts a two-byte character; any other stands alone when text is walked
// from its beginning.
bool isLeadByte (unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

// The text in UTF-16; nothing when `exact` is set and the input is not valid in its code page.
std::optional<std::wstring> toWide (UINT codePage, const char* input, size_t length, bool exact)
{
    // Windows treats a length of 0 as an error, which an exact conversion would take for invalid
    // text.
    if (length == 0)
        return std::wstring();
    const DWORD flags = exact ? MB_ERR_INVALID_CHARS : 0;
    const int inputLength = static_cast<int> (length);
    // The first call only measures, the second fills a buffer of that size.
    const int needed = ::MultiByteToWideChar (codePage, flags, input, inputLength, nullptr, 0);
    if (needed <= 0)
        return exact ? std::nullopt : std::optional<std::wstring> (std::wstring());
    std::wstring wide (static_cast<size_t> (needed), L'\0');
    ::MultiByteToWideChar (codePage, flags, input, inputLength, wide.data(), needed);
    return wide;
}

// The text in the code page; a character it lacks becomes '?' (never a look-alike), or
// nothing when `exact` is set.
std::optional<std::string> fromWide (UINT codePage, const std::wstring& wide, bool exact)
{
    if (wide.empty())
        return std::string();
    const bool utf8 = codePage == CP_UTF8;
    // Windows rejects this flag, a substitute character and the used-substitute result for UTF-8,
    // so they are passed for the other code page only.
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = utf8 ? nullptr : "?";
    BOOL usedFallback = FALSE;
    BOOL* usedPointer = utf8 ? nullptr : &usedFallback;
    const int wideLength = static_cast<int> (wide.size());
    const int needed =
        ::WideCharToMultiByte (codePage, flags, wide.data(), wideLength, nullptr, 0, fallback, usedPointer);
    if (needed <= 0)
        return exact ? std::nullopt : std::optional<std::string> (std::string());
    std::string out (static_cast<size_t> (needed), '\0');
    ::WideCharToMultiByte (codePage, flags, wide.data(), wideLength, out.data(), needed, fallback, usedPointer);
    // Set only when a character was replaced; a '?' already in the text does not count.
    if (exact && usedFallback)
        return std::nullopt;
    return out;
}

std::optional<std::string> convert (UINT to, UINT from, const char* input, size_t length, bool exact = false)
{
    const auto wide = toWide (from, input, length, exact);
    if (!wide)
        return std::nullopt;
    return fromWide (to, *wide, exact);
}
} // namespace

std::string GbkCodec::fromUtf8 (std::string_view utf8)
{
    // Reading the value is sound here: without `exact`, every path of the conversion returns a
    // text, if need be an empty one.
    return *convert (gbkCodePage, CP_UTF8, utf8.data(), utf8.size());
}

std::optional<std::string> GbkCodec::fromUtf8Exactly (std::string_view utf8)
{
    return convert (gbkCodePage, CP_UTF8, utf8.data(), utf8.size(), true);
}

std::string GbkCodec::toUtf8 (const char* gbk, size_t maxBytes)
{
    // Stops at the first zero byte or at maxBytes, so a full field without a terminator can be
    // passed.
    return *convert (CP_UTF8, gbkCodePage, gbk, ::strnlen (gbk, maxBytes));
}

std::string GbkCodec::fromUtf8Limited (std::string_view utf8, size_t maxBytes)
{
    auto gbk = fromUtf8 (utf8);
    size_t cut = 0;
    while (cut < gbk.size())
    {
        // Steps by whole characters from the start. With two double-byte characters and maxBytes
        // 3, cut reaches 2; the next step would make 4, so 2 bytes remain.
        const size_t width = isLeadByte (static_cast<unsigned char> (gbk[cut])) ? 2 : 1;
        if (cut + width > maxBytes)
            break;
        cut += width;
    }
    gbk.resize (cut);
    return gbk;
}
