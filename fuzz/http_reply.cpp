// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the effect-server reply splitter, the chunked decoders and the
// content decoder, whole and in pieces as they arrive, as a hostile or broken server could
// send them.
#include "presets/ChunkedBody.h"
#include "presets/ChunkedDecoder.h"
#include "presets/HttpContentCoding.h"
#include "presets/HttpReply.h"
#include "presets/HttpReplyCollector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string_view raw (reinterpret_cast<const char*> (data), size);

    const HttpReply reply ((std::string (raw)));
    if (reply.header().size() + reply.body().size() > raw.size())
        __builtin_trap();
    reply.contentEncoding();
    reply.isFramedWhole();
    if (reply.isSuccess() && (reply.status() < 200 || reply.status() > 299))
        __builtin_trap();
    if (const auto payload = reply.payload(); payload && payload->size() > HttpContentCoding::maxDecodedSize)
        __builtin_trap();

    // De-chunking never makes a body longer, whole or piece by piece.
    if (ChunkedBody::decode (raw).size() > raw.size())
        __builtin_trap();
    const size_t pieceSize = size == 0 ? 1 : 1 + data[0] % 17;
    ChunkedDecoder chunks;
    size_t dechunked = 0;
    const auto count = [&dechunked] (std::string_view piece)
    {
        dechunked += piece.size();
        return true;
    };
    for (size_t at = 0; at < size && chunks.take (raw.substr (at, pieceSize), count); at += pieceSize)
    {
    }
    if (dechunked > raw.size() || (chunks.isComplete() && !ChunkedBody::isComplete (raw)))
        __builtin_trap();

    // Gathered as it arrives, in pieces, within the same bounds.
    HttpReplyCollector collector (raw.size());
    bool taken = true;
    for (size_t at = 0; at < size && taken; at += pieceSize)
        taken = collector.take (raw.substr (at, pieceSize));
    auto collected = collector.finish();
    if (taken && collected.status() != reply.status())
        __builtin_trap();
    if (const auto payload = collected.takePayload(); payload && payload->size() > HttpContentCoding::maxDecodedSize)
        __builtin_trap();
    return 0;
}
