// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the effect-server reply splitter, the chunked decoder and the
// content decoder, as a hostile or broken server could send them.
#include "presets/ChunkedBody.h"
#include "presets/HttpContentCoding.h"
#include "presets/HttpReply.h"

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

    // De-chunking never makes a body longer.
    if (ChunkedBody::decode (raw).size() > raw.size())
        __builtin_trap();
    return 0;
}
