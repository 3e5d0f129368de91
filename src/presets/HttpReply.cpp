// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpReply.h"

#include "presets/ChunkedBody.h"
#include "presets/HttpContentCoding.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace
{
// Splits a reply into header and body, reads the status and fields from the header, and undoes
// chunking and content coding to give the payload. A reply made by decoded() has been through that
// already, so isFramedWhole() and takePayload() answer from what was stored with it. takePayload()
// empties the reply, so the status and the framing have to be read first.
constexpr std::string_view lineEnd = "\r\n";

std::string lowerCase (std::string_view text)
{
    std::string lower (text);
    std::transform (lower.begin(), lower.end(), lower.begin(),
                    [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return lower;
}

std::string_view trimmed (std::string_view text)
{
    const auto blank = [] (char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank (text.front()))
        text.remove_prefix (1);
    while (!text.empty() && blank (text.back()))
        text.remove_suffix (1);
    return text;
}
} // namespace

HttpReply::HttpReply (std::string raw)
{
    const size_t split = raw.find (headerEnd);
    // Without the separator the whole text counts as header and the body stays empty.
    if (split == std::string::npos)
    {
        head = std::move (raw);
        return;
    }
    head = raw.substr (0, split);
    raw.erase (0, split + headerEnd.size());
    content = std::move (raw);
}

HttpReply::HttpReply (std::string header, std::string body) : head (std::move (header)), content (std::move (body))
{
}

// A missing payload means that decoding failed, which is kept apart from a payload that is validly
// empty.
HttpReply HttpReply::decoded (std::string header, std::optional<std::string> payload, bool framedWhole,
                             std::size_t received)
{
    HttpReply reply (std::move (header), payload ? std::move (*payload) : std::string());
    reply.decodedOnArrival = true;
    reply.wholeOnArrival = framedWhole;
    reply.undecodable = !payload;
    reply.received = received;
    return reply;
}

int HttpReply::status() const
{
    // "HTTP/" version, one blank, three digits, then a blank or the end of the line.
    const auto line = header().substr (0, header().find (lineEnd));
    // In "HTTP/1.1 200 OK" the blank is at 8 and the digits at 9 to 11, so the line needs at least
    // 8 + 4 = 12 characters.
    const size_t blank = line.find (' ');
    if (line.substr (0, 5) != "HTTP/" || blank == std::string_view::npos || line.size() < blank + 4)
        return 0;
    int code = 0;
    const auto digits = line.substr (blank + 1, 3);
    const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), code);
    // from_chars() reads "20x" as 20 and stops at the x, so the end is checked too; "099" fails as
    // below 100.
    if (error != std::errc() || end != digits.data() + digits.size() || code < 100)
        return 0;
    if (line.size() > blank + 4 && line[blank + 4] != ' ')
        return 0;
    return code;
}

bool HttpReply::isSuccess() const
{
    const int code = status();
    return code >= 200 && code <= 299;
}

bool HttpReply::isChunked() const
{
    return lowerCase (header()).find ("transfer-encoding: chunked") != std::string::npos;
}

// The name must be given in lower case, and the value comes back in lower case as well. The first
// match wins, and a missing field looks the same as an empty one.
std::string HttpReply::field (std::string_view name) const
{
    const std::string lower = lowerCase (header());
    size_t start = 0;
    while (start <= lower.size())
    {
        // The last line has no line end; the search then gives npos, which is cut to the size, and
        // the next start lies past the end and stops the loop.
        const size_t end = std::min (lower.find (lineEnd, start), lower.size());
        const std::string_view line (lower.data() + start, end - start);
        if (line.size() > name.size() && line.substr (0, name.size()) == name && line[name.size()] == ':')
            return std::string (trimmed (line.substr (name.size() + 1)));
        start = end + lineEnd.size();
    }
    return {};
}

std::string HttpReply::contentEncoding() const
{
    return field ("content-encoding");
}

std::optional<std::size_t> HttpReply::contentLength() const
{
    const auto length = field ("content-length");
    std::size_t value = 0;
    const auto [end, error] = std::from_chars (length.data(), length.data() + length.size(), value);
    // The whole value must be a number: "12, 12" stops at the comma and is refused, as is one too
    // large for size_t.
    if (length.empty() || error != std::errc() || end != length.data() + length.size())
        return std::nullopt;
    return value;
}

bool HttpReply::isFramedWhole() const
{
    if (decodedOnArrival)
        return wholeOnArrival;
    if (isChunked())
        return ChunkedBody::isComplete (body());
    return lengthCovers (body().size());
}

bool HttpReply::lengthCovers (std::size_t bodyLength) const
{
    // With no length stated there is nothing to fall short of. A stated length that cannot be read
    // counts as not covered.
    if (field ("content-length").empty())
        return true;
    const auto expected = contentLength();
    return expected && bodyLength >= *expected;
}

std::optional<std::string> HttpReply::payload() const
{
    // Works on a copy, so this reply keeps its header and body.
    return HttpReply (*this).takePayload();
}

std::optional<std::string> HttpReply::takePayload()
{
    if (decodedOnArrival)
    {
        head.clear();
        if (undecodable)
            return std::nullopt;
        return std::move (content);
    }
    const auto coding = contentEncoding();
    // Chunking wraps the coded content, so it is undone first. This and the coding are read from
    // the header, which must not be cleared before.
    std::string transferDecoded = isChunked() ? ChunkedBody::decode (body()) : std::move (content);
    head.clear();
    content.clear();
    if (!HttpContentCoding::undoes (coding))
        return transferDecoded;
    return HttpContentCoding::decode (coding, transferDecoded);
}
