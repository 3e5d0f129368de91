// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ZlibText.h"

// Deflates the whole text in one call, with windowBits choosing the wrapper around the data.
std::string zlibCompressed (const std::string& text, int windowBits)
{
    z_stream stream{};
    deflateInit2 (&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Sized to zlib's upper bound, so a single Z_FINISH call has room to complete.
    std::string out (deflateBound (&stream, static_cast<uLong> (text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (text.data()));
    stream.avail_in = static_cast<uInt> (text.size());
    stream.next_out = reinterpret_cast<Bytef*> (out.data());
    stream.avail_out = static_cast<uInt> (out.size());
    deflate (&stream, Z_FINISH);
    // Trims the buffer to the bytes written.
    out.resize (stream.total_out);
    deflateEnd (&stream);
    return out;
}
