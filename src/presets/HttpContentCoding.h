// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (zlib only, no framework types) so the fuzzer can drive it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Undoes the content coding of an effect-server body. The request offers gzip and deflate,
// so a server may send either; any other coding is passed on untouched (and will then fail
// to parse as a document).
class HttpContentCoding
{
public:
    // Decoded bodies larger than this are refused: a small compressed reply must not be
    // able to exhaust the panel's memory. A full preset list is a few megabytes.
    static constexpr size_t maxDecodedSize = 64u * 1024u * 1024u;

    // zlib's window bits for a gzip stream.
    static constexpr int gzipWindow = 16 + 15;

    // True for the gzip codings, whose stream can be undone as it arrives.
    static bool isGzip (const std::string& coding) { return coding == "gzip" || coding == "x-gzip"; }

    // coding is the lower-cased Content-Encoding value ("" for none). Nothing when the
    // body is not valid data of its coding or decodes to more than maxDecodedSize.
    static std::optional<std::string> decode (const std::string& coding, std::string_view body);

    // True for the codings decode() undoes; any other body is passed on as it is.
    static bool undoes (const std::string& coding);
};
