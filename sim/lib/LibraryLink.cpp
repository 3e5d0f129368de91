// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryLink.h"

#include "SimWire.h"
#include "UnixSocket.h"
#include "device/CardFamilies.h"
#include "device/MessageCodes.h"
#include "platform/RuntimeFolderPath.h"

#include <algorithm>
#include <chrono>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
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
    quitting = true;
    if (const int fd = eventFd.load(); fd >= 0)
        ::shutdown (fd, SHUT_RDWR);
    std::lock_guard<std::mutex> guard (startLock);
    if (eventThread.joinable())
        eventThread.join();
    if (requestFd >= 0)
        ::close (requestFd);
}

void LibraryLink::start (HidCtrlCallback newCallback)
{
    callback = newCallback;
    std::lock_guard<std::mutex> guard (startLock);
    if (!eventThread.joinable())
        eventThread = std::thread ([this] { eventLoop(); });
}

int LibraryLink::connectAs (uint8_t role)
{
    // The folder is read anew for each connection, so a daemon started later, or in another
    // folder, is found.
    const int fd = UnixSocket::connectTo (RuntimeFolderPath::get() + "/" + SimWire::cardSocketName);
    if (fd < 0)
        return -1;
    std::vector<uint8_t> hello{role};
    const std::string family = SORELL_LIBRARY_FAMILY;
    hello.insert (hello.end(), family.begin(), family.end());
    if (!UnixSocket::writeFrame (fd, SimWire::hello, hello.data(), hello.size()))
    {
        ::close (fd);
        return -1;
    }
    return fd;
}

bool LibraryLink::waitBeforeRetry()
{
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
        const int fd = connectAs (SimWire::eventRole);
        if (fd < 0)
        {
            if (!waitBeforeRetry())
                return;
            continue;
        }
        eventFd = fd;
        if (quitting)
            ::shutdown (fd, SHUT_RDWR);
        FrameReader reader (SimWire::cardMaxPayload);
        FrameReader::Frame frame;
        bool cardPresent = false;
        while (UnixSocket::readFrame (fd, reader, frame))
        {
            if (frame.word != SimWire::eventWord || frame.bytes.size() != 1)
                continue;
            const auto code = static_cast<int8_t> (frame.bytes[0]);
            if (isPresentEvent (code))
                cardPresent = true;
            else if (code == 1)
                cardPresent = false;
            if (auto* cb = callback.load(); cb != nullptr && !quitting)
                cb (code);
        }
        eventFd = -1;
        ::close (fd);
        // A daemon that goes away takes its card with it.
        if (cardPresent && !quitting)
            if (auto* cb = callback.load())
                cb (1);
    }
}

bool LibraryLink::request (uint32_t op, const uint8_t* data, size_t size, std::vector<uint8_t>& reply)
{
    std::lock_guard<std::mutex> guard (requestLock);
    // A connection left from an earlier daemon fails once; then a fresh one is tried.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (requestFd < 0)
        {
            requestFd = connectAs (SimWire::requestRole);
            if (requestFd < 0)
                return false;
            UnixSocket::setTimeouts (requestFd, replyTimeoutMs);
        }
        FrameReader reader (SimWire::cardMaxPayload);
        FrameReader::Frame frame;
        if (UnixSocket::writeFrame (requestFd, op, data, size) && UnixSocket::readFrame (requestFd, reader, frame))
        {
            reply = std::move (frame.bytes);
            return frame.word == 1;
        }
        ::close (requestFd);
        requestFd = -1;
    }
    return false;
}

bool LibraryLink::read (uint32_t op, uint8_t* buffer, size_t size)
{
    std::vector<uint8_t> reply;
    if (buffer == nullptr || !request (op, nullptr, 0, reply))
        return false;
    std::copy_n (reply.begin(), std::min (reply.size(), size), buffer);
    return true;
}

bool LibraryLink::send (uint32_t op, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> reply;
    return data != nullptr && request (op, data, size, reply);
}
