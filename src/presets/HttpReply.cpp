// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpReply.h"

#include "presets/ChunkedBody.h"
#include "presets/HttpContentCoding.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace
{
constexpr std::string_view separator = "\r\n\r\n";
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

HttpReply::HttpReply (std::string_view raw)
{
    const size_t split = raw.find (separator);
    if (split == std::string_view::npos)
    {
        headerText = std::string (raw);
        return;
    }
    headerText = std::string (raw.substr (0, split));
    bodyText = std::string (raw.substr (split + separator.size()));
}

bool HttpReply::isChunked() const
{
    return lowerCase (headerText).find ("transfer-encoding: chunked") != std::string::npos;
}

std::string HttpReply::field (std::string_view name) const
{
    const std::string lower = lowerCase (headerText);
    size_t start = 0;
    while (start <= lower.size())
    {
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

bool HttpReply::isFramedWhole() const
{
    if (isChunked())
        return ChunkedBody::isComplete (bodyText);
    const auto length = field ("content-length");
    if (length.empty())
        return true;
    unsigned long long expected = 0;
    const auto [end, error] = std::from_chars (length.data(), length.data() + length.size(), expected);
    return error == std::errc() && end == length.data() + length.size() && bodyText.size() >= expected;
}

std::optional<std::string> HttpReply::payload() const
{
    const std::string transferDecoded = isChunked() ? ChunkedBody::decode (bodyText) : bodyText;
    return HttpContentCoding::decode (contentEncoding(), transferDecoded);
}
