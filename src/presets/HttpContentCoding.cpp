// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpContentCoding.h"

#include "presets/HttpInflater.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
constexpr int zlibWindow = MAX_WBITS;
constexpr int rawDeflateWindow = -MAX_WBITS;

// Deflate cannot compress by more than about 1032 to 1.
constexpr size_t maxRatio = 1032;

// The size to make room for at first: a gzip stream names its decoded size (modulo 4 GiB)
// in its last four bytes, so the output is usually made once, at its final size.
size_t expectedSize (std::string_view input, int windowBits)
{
    const size_t limit = std::min (HttpContentCoding::maxDecodedSize, input.size() * maxRatio);
    if (windowBits != HttpContentCoding::gzipWindow || input.size() < 18)
        return std::min (limit, std::max<size_t> (input.size() * 4, 16384));
    const auto byte = [&] (size_t i)
    { return static_cast<uint32_t> (static_cast<uint8_t> (input[input.size() - 4 + i])); };
    const uint32_t named = byte (0) | (byte (1) << 8) | (byte (2) << 16) | (byte (3) << 24);
    return std::min<size_t> (limit, std::max<size_t> (named, 1));
}

// Inflates one whole stream; nothing if it is damaged, truncated or too large.
std::optional<std::string> inflateStream (std::string_view input, int windowBits)
{
    HttpInflater inflater (windowBits, expectedSize (input, windowBits));
    if (!inflater.take (input))
        return std::nullopt;
    return inflater.finish();
}
} // namespace

std::optional<std::string> HttpContentCoding::decode (const std::string& coding, std::string_view body)
{
    if (isGzip (coding))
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
    return isGzip (coding) || coding == "deflate";
}
