// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/GbkCodec.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace
{
// Converts text between GBK and UTF-8 through iconv, in pieces of up to 256 output bytes. Both
// directions share this loop, which goes on after bad input instead of giving up, and returns an
// empty string if iconv lacks the conversion. The length-limited variant converts first and then
// walks the GBK bytes to find a cut between characters.
std::string convert (const char* to, const char* from, const char* input, size_t length)
{
    iconv_t cd = iconv_open (to, from);
    if (cd == reinterpret_cast<iconv_t> (-1))
        return {};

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
        // E2BIG only means that the buffer is full: 300 ASCII bytes take two rounds, 256 and then
        // 44, as iconv has moved `in` and `inLeft` past what it used.
        if (rc != static_cast<size_t> (-1) || errno == E2BIG)
            continue;
        // Skip one byte of a bad or incomplete sequence and mark it.
        out.push_back ('?');
        // Moving on by one byte guarantees that the loop ends, and each skipped byte adds its own
        // '?'.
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

std::string GbkCodec::fromUtf8 (std::string_view utf8)
{
    return convert ("GBK", "UTF-8", utf8.data(), utf8.size());
}

std::string GbkCodec::toUtf8 (const char* gbk, size_t maxBytes)
{
    return convert ("UTF-8", "GBK", gbk, ::strnlen (gbk, maxBytes));
}

std::string GbkCodec::fromUtf8Limited (std::string_view utf8, size_t maxBytes)
{
    auto gbk = fromUtf8 (utf8);
    size_t cut = 0;
    while (cut < gbk.size())
    {
        // With maxBytes 3 and two double-byte characters, the first brings `cut` to 2; the second
        // would need 4, so 2 bytes remain.
        const size_t width = isLeadByte (static_cast<unsigned char> (gbk[cut])) ? 2 : 1;
        if (cut + width > maxBytes)
            break;
        cut += width;
    }
    gbk.resize (cut);
    return gbk;
}
