// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/BridgeDriverConnection.h"

#include "device/DriverFrame.h"
#include "device/FrameReader.h"

#include <juce_core/juce_core.h>

// Sends driver requests one at a time over a connected bridge socket and waits for the single
// reply frame of each. A request marks the connection broken while it runs and clears the mark
// only once a whole reply has arrived with nothing behind it. After a failure in between, later
// calls return false at once without touching the socket. Running out of time while waiting for
// the reply is remembered separately.
BridgeDriverConnection::BridgeDriverConnection (BridgeSocket::Handle s, int timeout) : socket (s), timeoutMs (timeout)
{
    BridgeSocket::setTimeouts (socket, timeoutMs);
}

BridgeDriverConnection::~BridgeDriverConnection()
{
    BridgeSocket::close (socket);
}

bool BridgeDriverConnection::transact (uint32_t code, const uint8_t* input, uint8_t* output, size_t size)
{
    if (broken)
        return false;

    const auto frame = DriverFrame::encode (code, input, size);
    // A request that fails half-way leaves the stream out of step: every later one fails too.
    broken = true;
    if (!BridgeSocket::writeAll (socket, frame.data(), frame.size()))
        return false;

    FrameReader reader (DriverFrame::maxPayload);
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    for (;;)
    {
        if (auto reply = reader.next())
        {
            // A whole frame puts the stream back in step, even if it reports a refusal or is too
            // large for the caller. Bytes already read beyond it would be lost with this reader,
            // so then the connection stays broken.
            broken = reader.pending() != 0;
            if (reply->word != 1 || reply->bytes.size() > size)
                return false;
            std::copy (reply->bytes.begin(), reply->bytes.end(), output);
            return true;
        }
        if (reader.failed())
            return false;

        const auto now = juce::Time::getMillisecondCounter();
        // The deadline is fixed before the loop, so a reply arriving in pieces gains no time: of
        // 250 ms, a piece after 100 leaves 150 for the next wait.
        if (now >= deadline || !BridgeSocket::waitReadable (socket, static_cast<int> (deadline - now)))
        {
            late = true;
            return false;
        }
        uint8_t buffer[4096];
        const int got = BridgeSocket::receive (socket, buffer, sizeof (buffer));
        if (got <= 0)
            return false;
        reader.feed (buffer, static_cast<size_t> (got));
    }
}
