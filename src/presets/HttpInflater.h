// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (zlib only, no framework types) so the fuzzer can drive it.

#include <zlib.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Inflates one gzip, zlib or bare deflate stream, whole or piece by piece as it arrives,
// straight into its output; bounded by HttpContentCoding::maxDecodedSize.
class HttpInflater
{
public:
    // windowBits as zlib takes them; the output is made room for `expectedSize` bytes first.
    HttpInflater (int windowBits, std::size_t expectedSize);
    ~HttpInflater();

    HttpInflater (const HttpInflater&) = delete;
    HttpInflater& operator= (const HttpInflater&) = delete;

    // The next compressed bytes; false once the stream is damaged or decodes to more than
    // the limit. Bytes after the end of the stream are ignored.
    bool take (std::string_view input);

    // The decoded stream; nothing when it failed or has not ended (it was cut short).
    std::optional<std::string> finish();

private:
    bool fail();

    z_stream stream{};
    bool open = false;
    bool failed = false;
    bool ended = false;
    std::string output;
    std::size_t produced = 0;
};
