// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the fuzzer can drive it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// An effect-server reply as received: the header and the body, which the raw bytes have
// apart at the first empty line.
class HttpReply
{
public:
    // Cuts the raw bytes; with no empty line, all of them are the header.
    explicit HttpReply (std::string raw);
    // A reply cut as it arrived (the header without the empty line).
    HttpReply (std::string header, std::string body);
    // A reply whose body was undone as it arrived: `payload` has the transfer and content
    // codings undone (nothing when they could not be), `framedWhole` tells whether the
    // framing showed the body whole, `received` how many body bytes came. Its body() is the
    // payload.
    static HttpReply decoded (std::string header, std::optional<std::string> payload, bool framedWhole,
                              std::size_t received);

    std::string_view header() const { return head; }
    std::string_view body() const { return content; }
    // How many body bytes came over the connection.
    std::size_t receivedBodySize() const { return decodedOnArrival ? received : content.size(); }

    // The status code of the status line ("HTTP/1.1 200 OK" gives 200); 0 when the reply
    // does not begin with a status line.
    int status() const;
    // A 2xx status: anything else (an error page, a redirect) is no list, whatever its body.
    bool isSuccess() const;

    // True when the lower-cased header holds "transfer-encoding: chunked".
    bool isChunked() const;

    // The lower-cased value of the Content-Encoding field, empty when there is none.
    std::string contentEncoding() const;

    // The Content-Length, when the header has one that is a number.
    std::optional<std::size_t> contentLength() const;

    // True unless the reply's own framing shows it was cut short: a chunked body must end
    // with its last chunk, a body with a Content-Length must be that long. Without either,
    // the document's parse (and a compressed body's trailer) decide.
    bool isFramedWhole() const;

    // True unless the header has a Content-Length that is no number or names more bytes
    // than `bodyLength`.
    bool lengthCovers (std::size_t bodyLength) const;

    // The body with the chunked coding and a gzip or deflate content coding undone;
    // nothing when the content coding cannot be undone.
    std::optional<std::string> payload() const;

    // The same, taking the body: a plain body is handed on without being copied. The reply
    // is empty afterwards.
    std::optional<std::string> takePayload();

    // The empty line that ends the header.
    static constexpr std::string_view headerEnd = "\r\n\r\n";

private:
    // The lower-cased value of a header field, empty when there is none.
    std::string field (std::string_view lowerCaseName) const;

    std::string head;
    std::string content;
    bool decodedOnArrival = false;
    bool wholeOnArrival = false;
    bool undecodable = false;
    std::size_t received = 0;
};
