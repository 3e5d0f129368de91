// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the fuzzer can drive it.

#include <optional>
#include <string>
#include <string_view>

// An effect-server reply as received: the raw bytes cut at the first empty line into the
// header and the body. The status line is not examined: an error page is a body like any
// other.
class HttpReply
{
public:
    explicit HttpReply (std::string_view raw);

    const std::string& header() const { return headerText; }
    const std::string& body() const { return bodyText; }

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

private:
    // The lower-cased value of a header field, empty when there is none.
    std::string field (std::string_view lowerCaseName) const;

    std::string headerText;
    std::string bodyText;
};
