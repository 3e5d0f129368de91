// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ChunkedBody.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace
{
// Walks a chunked body that is already held as a whole: a size line in hexadecimal, that many
// bytes of data, a CR LF, and then the next size line. decode and isComplete take the same path
// and both read sizes through sizeOf. decode keeps whatever it can copy, while isComplete refuses
// a shortened chunk or a missing CR LF, so a caller who needs to know whether the body was cut off
// must ask isComplete.
constexpr std::string_view crlf = "\r\n";

int hexValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<size_t> ChunkedBody::sizeOf (std::string_view line)
{
    size_t size = 0;
    size_t digits = 0;
    for (char c : line)
    {
        const int value = hexValue (c);
        if (value < 0)
            break;
        // The shift by four bits would push the top digit out, so a size this large is refused
        // first. Otherwise "1a" gives 1, then 16 + 10 = 26.
        if (size > (std::numeric_limits<size_t>::max() >> 4))
            return std::nullopt;
        size = (size << 4) | static_cast<size_t> (value);
        ++digits;
    }
    // The size is 0 both for "0", which marks the last chunk, and for a line without a number; the
    // digit count tells them apart.
    if (digits == 0)
        return std::nullopt;
    return size;
}

std::string ChunkedBody::decode (std::string_view body)
{
    std::string decoded;
    size_t position = 0;
    for (;;)
    {
        const size_t lineEnd = body.find (crlf, position);
        if (lineEnd == std::string_view::npos)
            break;
        const auto size = sizeOf (body.substr (position, lineEnd - position));
        if (!size || *size == 0)
            break;

        const size_t dataStart = lineEnd + crlf.size();
        // If the line says 10 but 4 bytes are left, those 4 are copied; the position is then the
        // end of the body, and the next search ends the loop.
        const size_t count = std::min (*size, body.size() - dataStart);
        decoded.append (body.substr (dataStart, count));
        position = dataStart + count;
        // Without a CR LF here the next size line is taken to start right after the data.
        if (body.substr (position, crlf.size()) == crlf)
            position += crlf.size();
    }
    return decoded;
}

bool ChunkedBody::isComplete (std::string_view body)
{
    size_t position = 0;
    for (;;)
    {
        const size_t lineEnd = body.find (crlf, position);
        if (lineEnd == std::string_view::npos)
            return false;
        const auto size = sizeOf (body.substr (position, lineEnd - position));
        if (!size)
            return false;
        if (*size == 0)
            return true;
        const size_t dataStart = lineEnd + crlf.size();
        // The size is compared first so that the second subtraction cannot wrap. With 7 bytes
        // left, a size of 5 passes, and 6 fails because only one byte remains for the CR LF.
        if (*size > body.size() - dataStart || body.size() - dataStart - *size < crlf.size())
            return false;
        position = dataStart + *size;
        if (body.substr (position, crlf.size()) != crlf)
            return false;
        position += crlf.size();
    }
}
