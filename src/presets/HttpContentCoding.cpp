// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpContentCoding.h"

#include <zlib.h>

#include <array>
#include <climits>

namespace
{
constexpr int gzipWindow = 16 + MAX_WBITS;
constexpr int zlibWindow = MAX_WBITS;
constexpr int rawDeflateWindow = -MAX_WBITS;

// Inflates one whole stream; nothing if it is damaged, truncated (inflate then reports
// Z_BUF_ERROR) or too large.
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
    std::array<char, 16384> block;
    int result = Z_OK;
    while (result == Z_OK)
    {
        stream.next_out = reinterpret_cast<Bytef*> (block.data());
        stream.avail_out = static_cast<uInt> (block.size());
        result = inflate (&stream, Z_NO_FLUSH);
        output.append (block.data(), block.size() - stream.avail_out);
        if (output.size() > HttpContentCoding::maxDecodedSize)
            result = Z_MEM_ERROR;
    }
    inflateEnd (&stream);

    if (result != Z_STREAM_END)
        return std::nullopt;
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
