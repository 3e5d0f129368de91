// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the fuzzer can drive it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// An effect-server reply as received: the raw bytes cut at the first empty line into the
// header and the body. It keeps the raw bytes, so a large body is never copied to be split.
class HttpReply
{
public:
    explicit HttpReply (std::string raw);

    std::string_view header() const { return std::string_view (raw).substr (0, headerLength); }
    std::string_view body() const { return std::string_view (raw).substr (bodyStart); }

    // The status code of the status line ("HTTP/1.1 200 OK" gives 200); 0 when the reply
    // does not begin with a status line.
    int status() const;
    // A 2xx status: anything else (an error page, a redirect) is no list, whatever its body.
    bool isSuccess() const;

    // True when the lower-cased header holds "transfer-encoding: chunked".
    bool isChunked() const;

    // The lower-cased value of the Content-Encoding field, empty when there is none.
    std::string contentEncoding() const;

    // True unless the reply's own framing shows it was cut short: a chunked body must end
    // with its last chunk, a body with a Content-Length must be that long. Without either,
    // the document's parse (and a compressed body's trailer) decide.
    bool isFramedWhole() const;

    // The body with the chunked coding and a gzip or deflate content coding undone;
    // nothing when the content coding cannot be undone.
    std::optional<std::string> payload() const;

    // The same, taking the raw bytes: a plain body is handed on without being copied. The
    // reply is empty afterwards.
    std::optional<std::string> takePayload();

private:
    // The lower-cased value of a header field, empty when there is none.
    std::string field (std::string_view lowerCaseName) const;

    std::string raw;
    std::size_t headerLength = 0;
    std::size_t bodyStart = 0;
};
