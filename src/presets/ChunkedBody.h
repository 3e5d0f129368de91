// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the fuzzer can drive it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Undoes the chunked transfer coding of an effect-server reply body. It is lenient in the
// way the panel has always been: it stops at the first size line it cannot read, a size of
// zero or the end of the body, and keeps everything copied up to there.
class ChunkedBody
{
public:
    static std::string decode (std::string_view body);

    // True when the body holds whole chunks up to the last (zero-size) chunk: the server
    // sent everything it meant to, whatever way the connection then ended.
    static bool isComplete (std::string_view body);

    // The size a size line names: its leading hexadecimal digits; whatever follows them (a
    // chunk extension) is ignored. No digits or a size that does not fit gives nothing.
    static std::optional<std::size_t> sizeOf (std::string_view line);
};
