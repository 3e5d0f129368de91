// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpContentCoding.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
constexpr int gzipWindow = 16 + MAX_WBITS;
constexpr int zlibWindow = MAX_WBITS;
constexpr int rawDeflateWindow = -MAX_WBITS;

// Deflate cannot compress by more than about 1032 to 1.
constexpr size_t maxRatio = 1032;

// The size to make room for at first: a gzip stream names its decoded size (modulo 4 GiB)
// in its last four bytes, so the output is usually made once, at its final size.
size_t expectedSize (std::string_view input, int windowBits)
{
    const size_t limit = std::min (HttpContentCoding::maxDecodedSize, input.size() * maxRatio);
    if (windowBits != gzipWindow || input.size() < 18)
        return std::min (limit, std::max<size_t> (input.size() * 4, 16384));
    const auto byte = [&] (size_t i)
    { return static_cast<uint32_t> (static_cast<uint8_t> (input[input.size() - 4 + i])); };
    const uint32_t named = byte (0) | (byte (1) << 8) | (byte (2) << 16) | (byte (3) << 24);
    return std::min<size_t> (limit, std::max<size_t> (named, 1));
}

// Inflates one whole stream straight into its output; nothing if it is damaged, truncated
// (inflate then reports Z_BUF_ERROR) or too large.
std::optional<std::string> inflateStream (std::string_view input, int windowBits)
{
    if (input.size() > UINT_MAX)
        return std::nullopt;

    z_stream stream{};
    if (inflateInit2 (&stream, windowBits) != Z_OK)
        return std::nullopt;

    stream.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (input.data()));
    stream.avail_in = static_cast<uInt> (input.size());

    std::string output;
    output.resize (expectedSize (input, windowBits));
    size_t produced = 0;
    int result = Z_OK;
    while (result == Z_OK)
    {
        if (produced == output.size())
        {
            // Room for one byte more than the limit, so an oversized stream shows itself.
            if (output.size() > HttpContentCoding::maxDecodedSize)
            {
                result = Z_MEM_ERROR;
                break;
            }
            output.resize (std::min (output.size() * 2, HttpContentCoding::maxDecodedSize + 1));
        }
        const size_t room = std::min<size_t> (output.size() - produced, UINT_MAX);
        stream.next_out = reinterpret_cast<Bytef*> (output.data() + produced);
        stream.avail_out = static_cast<uInt> (room);
        result = inflate (&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
    }
    inflateEnd (&stream);

    if (result != Z_STREAM_END || produced > HttpContentCoding::maxDecodedSize)
        return std::nullopt;
    output.resize (produced);
    return output;
}
} // namespace

std::optional<std::string> HttpContentCoding::decode (const std::string& coding, std::string_view body)
{
    if (coding == "gzip" || coding == "x-gzip")
        return inflateStream (body, gzipWindow);

    // "deflate" means a zlib stream, but some servers send the bare deflate data.
    if (coding == "deflate")
    {
        if (auto wrapped = inflateStream (body, zlibWindow))
            return wrapped;
        return inflateStream (body, rawDeflateWindow);
    }
    return std::string (body);
}

bool HttpContentCoding::undoes (const std::string& coding)
{
    return coding == "gzip" || coding == "x-gzip" || coding == "deflate";
}
