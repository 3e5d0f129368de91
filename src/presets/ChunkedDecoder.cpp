// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/ChunkedDecoder.h"

#include "presets/ChunkedBody.h"

#include <algorithm>

// Decodes a chunked body whose pieces may be cut at any byte, by going round the states sizeLine,
// data and dataEnd until a zero size leads to done or a failure to broken; neither of these is
// left again. Between calls, line holds an unfinished size line or half a CR LF, and remaining the
// data bytes still due, so the pieces must come in order. Data goes straight to the callback and
// is not gathered here.
bool ChunkedDecoder::take (std::string_view bytes, const Data& data)
{
    while (!bytes.empty())
    {
        switch (state)
        {
            case State::sizeLine:
            {
                bool whole = false;
                if (!lineFrom (bytes, whole))
                    return fail();
                // An unfinished line has used up the bytes and leaves the state as it is, so the
                // next call continues the same line.
                if (whole && !endOfSizeLine())
                    return fail();
                break;
            }
            case State::data:
            {
                // A zero size never enters this state, so each pass hands on at least one byte.
                // With 10 due and pieces of 4 and 8 bytes, the callback gets 4, then 6, and the
                // last 2 are left for dataEnd.
                const auto piece = bytes.substr (0, std::min (remaining, bytes.size()));
                bytes.remove_prefix (piece.size());
                remaining -= piece.size();
                if (!data (piece))
                    return fail();
                if (remaining == 0)
                    state = State::dataEnd;
                break;
            }
            case State::dataEnd:
            {
                // endOfSizeLine has left the line empty, and a CR LF split between two calls
                // leaves one byte in it, so one or two bytes are still wanted here.
                const auto piece = bytes.substr (0, std::min (2 - line.size(), bytes.size()));
                bytes.remove_prefix (piece.size());
                line.append (piece);
                if (line.size() < 2)
                    break;
                if (line != "\r\n")
                    return fail();
                line.clear();
                state = State::sizeLine;
                break;
            }
            case State::done:
                return true;
            case State::broken:
                return false;
        }
    }
    return true;
}

bool ChunkedDecoder::lineFrom (std::string_view& bytes, bool& whole)
{
    const auto end = bytes.find ('\n');
    whole = end != std::string_view::npos;
    const auto piece = bytes.substr (0, whole ? end + 1 : bytes.size());
    bytes.remove_prefix (piece.size());
    // Checking before the append keeps the stored line within the limit, which also keeps this
    // subtraction from wrapping. The CR LF counts towards the limit.
    if (piece.size() > maxLineLength - line.size())
        return false;
    line.append (piece);
    return true;
}

bool ChunkedDecoder::endOfSizeLine()
{
    // lineFrom only guarantees the LF at the end; a line without a CR before it breaks the
    // framing.
    if (line.size() < 2 || line[line.size() - 2] != '\r')
        return false;
    const auto size = ChunkedBody::sizeOf (std::string_view (line).substr (0, line.size() - 2));
    // The size is a plain number by now, so the text can go; dataEnd needs an empty line to
    // collect its CR LF.
    line.clear();
    if (!size)
        return false;
    remaining = *size;
    state = remaining == 0 ? State::done : State::data;
    return true;
}

bool ChunkedDecoder::fail()
{
    state = State::broken;
    return false;
}
