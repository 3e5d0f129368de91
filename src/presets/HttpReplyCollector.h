// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the fuzzer can drive it.

#include "presets/ChunkedDecoder.h"
#include "presets/HttpInflater.h"
#include "presets/HttpReply.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Gathers an effect-server reply piece by piece as it arrives: the header apart from the
// body, and the body made room for once when the header names its length, so a large body
// is neither copied to be cut from its header nor moved over and over while it grows. A
// gzip body is undone as it arrives, while the server is still compressing the rest; its
// chunked framing then has to be strict.
class HttpReplyCollector
{
public:
    explicit HttpReplyCollector (std::size_t maxBytes) : limit (maxBytes) {}

    // The next bytes; false once the reply has grown beyond maxBytes.
    bool take (std::string_view bytes);

    // The reply so far; the collector is empty afterwards.
    HttpReply finish();

private:
    void startBody();
    HttpReply decodedReply();
    bool takeBody (std::string_view bytes);

    // Room for the decoded body at first; it doubles from there.
    static constexpr std::size_t firstDecodedSize = 256 * 1024;

    const std::size_t limit;
    std::size_t taken = 0;
    bool inBody = false;
    std::size_t bodyBytes = 0;
    std::string head; // the header, and everything before the empty line is found
    std::string content;
    std::optional<HttpInflater> inflater; // a gzip body's, undone as it arrives
    std::optional<ChunkedDecoder> chunks; // its chunked framing
};
