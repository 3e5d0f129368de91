// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpReplyCollector.h"

#include "presets/HttpContentCoding.h"

#include <algorithm>

// Splits a reply arriving in pieces into header and body, and undoes a gzip body on the way. Bytes
// gather in head until the empty line turns up; startBody then picks the body's route from the
// header, and takeBody sends the rest to content or, through chunks when chunked, to inflater. A
// false return means the limit or a decoder refused the piece. finish builds the reply and resets
// all state but the limit.
bool HttpReplyCollector::take (std::string_view bytes)
{
    if (bytes.size() > limit - taken)
        return false;
    taken += bytes.size();
    if (inBody)
        return takeBody (bytes);
    // The empty line may straddle two pieces.
    const auto searchFrom = head.size() - std::min (head.size(), HttpReply::headerEnd.size() - 1);
    // With "\r\n\r" at the old end and "\n" opening this piece, a search starting three bytes back
    // still finds the empty line.
    head.append (bytes);
    const auto split = head.find (HttpReply::headerEnd, searchFrom);
    if (split == std::string::npos)
        return true;
    // Copied out before the resize cuts it off head.
    const auto early = head.substr (split + HttpReply::headerEnd.size());
    head.resize (split);
    startBody();
    return takeBody (early);
}

bool HttpReplyCollector::takeBody (std::string_view bytes)
{
    bodyBytes += bytes.size();
    if (!inflater)
    {
        content.append (bytes);
        return true;
    }
    const auto inflate = [this] (std::string_view data) { return inflater->take (data); };
    return chunks ? chunks->take (bytes, inflate) : inflate (bytes);
}

void HttpReplyCollector::startBody()
{
    inBody = true;
    const HttpReply header (head, {});
    if (HttpContentCoding::isGzip (header.contentEncoding()))
    {
        inflater.emplace (HttpContentCoding::gzipWindow, firstDecodedSize);
        if (header.isChunked())
            chunks.emplace();
        return;
    }
    // Never more room than the limit lets the body fill, whatever the header claims.
    if (const auto length = header.contentLength(); length && !header.isChunked())
        content.reserve (std::min (*length, limit - head.size()));
}

HttpReply HttpReplyCollector::finish()
{
    auto reply = inflater ? decodedReply() : HttpReply (std::move (head), std::move (content));
    head.clear();
    content.clear();
    inflater.reset();
    chunks.reset();
    taken = bodyBytes = 0;
    inBody = false;
    return reply;
}

HttpReply HttpReplyCollector::decodedReply()
{
    // Worked out before head is moved away. Without chunks, a Content-Length of 500 with 300 bytes
    // received gives false.
    const bool whole = chunks ? chunks->isComplete() : HttpReply (head, {}).lengthCovers (bodyBytes);
    return HttpReply::decoded (std::move (head), inflater->finish(), whole, bodyBytes);
}
