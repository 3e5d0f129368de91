// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte stream on the driver's control socket: cut into frames the way the simulator's
// driver reads them (in pieces of the sizes the input chooses) and answered.
#include "DriverState.h"
#include "device/DriverFrame.h"
#include "device/FrameReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FrameReader reader (DriverFrame::maxPayload);
    DriverState driver;
    size_t at = 0;
    while (at < size && !reader.failed())
    {
        // The first byte of each piece says how many of the following bytes arrive at once.
        const size_t piece = 1 + data[at] % 64;
        ++at;
        const size_t count = piece < size - at ? piece : size - at;
        reader.feed (data + at, count);
        at += count;
        while (auto frame = reader.next())
        {
            if (frame->bytes.size() > DriverFrame::maxPayload)
                std::abort();
            const auto reply = driver.handle (frame->word, frame->bytes);
            const bool sized =
                reply.bytes.size() == DriverFrame::paramSize || reply.bytes.size() == DriverFrame::commandSize;
            if (reply.ok != sized)
                std::abort();
        }
    }
    return 0;
}
