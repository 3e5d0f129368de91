// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the fuzzer can drive it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Undoes the chunked transfer coding of a body as it arrives, piece by piece, strictly:
// every chunk's data must be followed by CR LF, as ChunkedBody::isComplete asks of a whole
// body. Whatever follows the last (zero-size) chunk is ignored.
class ChunkedDecoder
{
public:
    using Data = std::function<bool (std::string_view)>;

    // The next bytes of the body; the chunks' data goes to `data`. False once the framing
    // is broken or `data` refused a piece.
    bool take (std::string_view bytes, const Data& data);

    // The last chunk has come: the server sent everything it meant to.
    bool isComplete() const { return state == State::done; }

    // A size line, chunk extension included, may be no longer than this.
    static constexpr std::size_t maxLineLength = 1024;

private:
    enum class State
    {
        sizeLine,
        data,
        dataEnd,
        done,
        broken
    };

    // Consumes from `bytes` up to the end of the current line; false when it is too long.
    bool lineFrom (std::string_view& bytes, bool& whole);
    bool endOfSizeLine();
    bool fail();

    State state = State::sizeLine;
    std::string line; // the size line or the CR LF after the data, so far
    std::size_t remaining = 0;
};
