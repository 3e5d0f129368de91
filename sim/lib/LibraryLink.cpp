// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryLink.h"

#include "SimWire.h"
#include "device/CardFamilies.h"
#include "device/MessageCodes.h"

#include <algorithm>
#include <chrono>

namespace
{
// Keeps two connections to the daemon: one for requests, where a caller sends a frame and waits
// for its answer, and one for events, read by the library's own thread. Both open through
// connectAs, whose first frame names the role and the library's family. A lost connection is
// closed and replaced, by request within its second attempt and by eventLoop until quitting is
// set.
constexpr int replyTimeoutMs = 3000;
constexpr int retryMs = 50;

bool isPresentEvent (int8_t code)
{
    const bool korvo = CardFamilies::named (SORELL_LIBRARY_FAMILY)->settingsSize > 0;
    return korvo ? code == HidEvent::korvoPresent : code == HidEvent::present;
}
} // namespace

LibraryLink& LibraryLink::instance()
{
    static LibraryLink link;
    return link;
}

LibraryLink::~LibraryLink()
{
    // Set before eventFd is read, while eventLoop stores eventFd before it reads quitting:
    // whichever side comes second sees the other, so a socket opened at this moment is still shut
    // down and the join can end.
    quitting = true;
    if (const auto fd = eventFd.load(); fd != CardLinkSocket::none)
        CardLinkSocket::shutdown (fd);
    std::lock_guard<std::mutex> guard (startLock);
    if (eventThread.joinable())
        eventThread.join();
    if (requestFd != CardLinkSocket::none)
        CardLinkSocket::close (requestFd);
}

void LibraryLink::start (HidCtrlCallback newCallback)
{
    // Stored before the thread exists, so the first event finds it. A later call only swaps the
    // callback.
    callback = newCallback;
    std::lock_guard<std::mutex> guard (startLock);
    if (!eventThread.joinable())
        eventThread = std::thread ([this] { eventLoop(); });
}

CardLinkSocket::Handle LibraryLink::connectAs (uint8_t role)
{
    const auto fd = CardLinkSocket::connect();
    if (fd == CardLinkSocket::none)
        return CardLinkSocket::none;
    // The payload is the role byte followed by the family name, without a terminator.
    std::vector<uint8_t> hello{role};
    const std::string family = SORELL_LIBRARY_FAMILY;
    hello.insert (hello.end(), family.begin(), family.end());
    if (!CardLinkSocket::writeFrame (fd, SimWire::hello, hello.data(), hello.size()))
    {
        CardLinkSocket::close (fd);
        return CardLinkSocket::none;
    }
    return fd;
}

bool LibraryLink::waitBeforeRetry()
{
    // Sleeps in ten steps of 5 ms rather than one of 50, so the destructor's join waits little.
    for (int waited = 0; waited < retryMs; waited += 5)
    {
        if (quitting)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return !quitting;
}

void LibraryLink::eventLoop()
{
    while (!quitting)
    {
        const auto fd = connectAs (SimWire::eventRole);
        if (fd == CardLinkSocket::none)
        {
            if (!waitBeforeRetry())
                return;
            continue;
        }
        eventFd = fd;
        if (quitting)
            CardLinkSocket::shutdown (fd);
        FrameReader reader (SimWire::cardMaxPayload);
        FrameReader::Frame frame;
        bool cardPresent = false;
        while (CardLinkSocket::readFrame (fd, reader, frame))
        {
            if (frame.word != SimWire::eventWord || frame.bytes.size() != 1)
                continue;
            const auto code = static_cast<int8_t> (frame.bytes[0]);
            // Remembers the card's state so that a lost connection is reported as code 1 only if
            // the card was last known to be present.
            if (isPresentEvent (code))
                cardPresent = true;
            else if (code == 1)
                cardPresent = false;
            if (auto* cb = callback.load(); cb != nullptr && !quitting)
                cb (code);
        }
        // Cleared before the close, so that a destructor reading it later does not shut down a
        // number the system has reused.
        eventFd = CardLinkSocket::none;
        CardLinkSocket::close (fd);
        // A daemon that goes away takes its card with it.
        if (cardPresent && !quitting)
            if (auto* cb = callback.load())
                cb (1);
    }
}

// Each attempt waits up to replyTimeoutMs for its answer. A failed exchange closes the connection,
// so a late answer cannot be taken for that of the next request. An answer whose word is not 1 is
// a refusal and is not retried, though reply still receives its bytes.
bool LibraryLink::request (uint32_t op, const uint8_t* data, size_t size, std::vector<uint8_t>& reply)
{
    std::lock_guard<std::mutex> guard (requestLock);
    // A connection left from an earlier daemon fails once; then a fresh one is tried.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (requestFd == CardLinkSocket::none)
        {
            requestFd = connectAs (SimWire::requestRole);
            if (requestFd == CardLinkSocket::none)
                return false;
            CardLinkSocket::setTimeouts (requestFd, replyTimeoutMs);
        }
        FrameReader reader (SimWire::cardMaxPayload);
        FrameReader::Frame frame;
        if (CardLinkSocket::writeFrame (requestFd, op, data, size) &&
            CardLinkSocket::readFrame (requestFd, reader, frame))
        {
            reply = std::move (frame.bytes);
            return frame.word == 1;
        }
        CardLinkSocket::close (requestFd);
        requestFd = CardLinkSocket::none;
    }
    return false;
}

bool LibraryLink::read (uint32_t op, uint8_t* buffer, size_t size)
{
    std::vector<uint8_t> reply;
    if (buffer == nullptr || !request (op, nullptr, 0, reply))
        return false;
    // A reply of 40 bytes for a buffer of 56 fills the first 40 and leaves the other 16 as they
    // were.
    std::copy_n (reply.begin(), std::min (reply.size(), size), buffer);
    return true;
}

bool LibraryLink::send (uint32_t op, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> reply;
    return data != nullptr && request (op, data, size, reply);
}
