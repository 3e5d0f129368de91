// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpInflater.h"

#include "presets/HttpContentCoding.h"

#include <algorithm>
#include <climits>

// Feeds compressed input through zlib into a string that doubles in size as it fills, up to the
// decoded-size limit. take() accepts successive pieces, and finish() moves the output out, so it
// comes last. Two flags carry the state between calls: once ended is set further input is skipped,
// and once failed is set nothing more is decoded.
HttpInflater::HttpInflater (int windowBits, std::size_t expectedSize)
{
    open = inflateInit2 (&stream, windowBits) == Z_OK;
    failed = !open;
    output.resize (std::clamp<std::size_t> (expectedSize, 1, HttpContentCoding::maxDecodedSize));
}

HttpInflater::~HttpInflater()
{
    if (open)
        inflateEnd (&stream);
}

bool HttpInflater::take (std::string_view input)
{
    if (failed)
        return false;
    while (!input.empty() && !ended)
    {
        if (produced == output.size())
        {
            // Room for one byte more than the limit, so an oversized stream shows itself.
            if (output.size() > HttpContentCoding::maxDecodedSize)
                return fail();
            output.resize (std::min (output.size() * 2, HttpContentCoding::maxDecodedSize + 1));
        }
        // zlib counts in uInt, so longer spans go through in several passes of the loop.
        const auto given = std::min<std::size_t> (input.size(), UINT_MAX);
        const auto room = std::min<std::size_t> (output.size() - produced, UINT_MAX);
        stream.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (input.data()));
        stream.avail_in = static_cast<uInt> (given);
        stream.next_out = reinterpret_cast<Bytef*> (output.data() + produced);
        stream.avail_out = static_cast<uInt> (room);
        const int result = inflate (&stream, Z_NO_FLUSH);
        // avail_out is the room left over: 100 offered and 30 left means 70 bytes were written.
        produced += room - stream.avail_out;
        input.remove_prefix (given - stream.avail_in);
        if (result == Z_STREAM_END)
            ended = true;
        else if (result != Z_OK)
            return fail();
    }
    // The stream can end just as it fills the extra byte, and the loop then stops before its own
    // check.
    if (produced > HttpContentCoding::maxDecodedSize)
        return fail();
    return true;
}

std::optional<std::string> HttpInflater::finish()
{
    if (failed || !ended)
        return std::nullopt;
    output.resize (produced);
    produced = 0;
    return std::move (output);
}

bool HttpInflater::fail()
{
    failed = true;
    return false;
}
