// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpReplyCollector.h"

#include <algorithm>

bool HttpReplyCollector::take (std::string_view bytes)
{
    if (bytes.size() > limit - taken)
        return false;
    taken += bytes.size();
    if (inBody)
    {
        content.append (bytes);
        return true;
    }
    // The empty line may straddle two pieces.
    const auto searchFrom = head.size() - std::min (head.size(), HttpReply::headerEnd.size() - 1);
    head.append (bytes);
    const auto split = head.find (HttpReply::headerEnd, searchFrom);
    if (split == std::string::npos)
        return true;
    const auto early = head.substr (split + HttpReply::headerEnd.size());
    head.resize (split);
    startBody();
    content.append (early);
    return true;
}

void HttpReplyCollector::startBody()
{
    inBody = true;
    const HttpReply header (head, {});
    // Never more room than the limit lets the body fill, whatever the header claims.
    if (const auto length = header.contentLength(); length && !header.isChunked())
        content.reserve (std::min (*length, limit - head.size()));
}

HttpReply HttpReplyCollector::finish()
{
    HttpReply reply (std::move (head), std::move (content));
    head.clear();
    content.clear();
    taken = 0;
    inBody = false;
    return reply;
}
