// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the library is loaded into any process.

#include "CardLinkSocket.h"
#include "device/HidCtrlLib.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#define HIDCTRL_EXPORT extern "C" __declspec(dllexport)
#else
#define HIDCTRL_EXPORT extern "C" __attribute__ ((visibility ("default")))
#endif

// The device library's link to the card: requests go to the simulator daemon over the card
// socket of the runtime folder (CardLinkSocket); the card's events arrive on a thread of the library's own,
// which calls the registered callback. Without a daemon every request fails and nothing is
// reported; the event thread keeps looking and connects when a daemon appears.
class LibraryLink
{
public:
    static LibraryLink& instance();

    ~LibraryLink();

    // Registers the callback and starts the event thread on first use.
    void start (HidCtrlCallback callback);

    // One synchronous request; fills reply with the answer. False when there is no daemon,
    // no card, or the card refused.
    bool request (uint32_t op, const uint8_t* data, size_t size, std::vector<uint8_t>& reply);

    // Copies the reply into a caller's buffer of exactly size bytes, never past it.
    bool read (uint32_t op, uint8_t* buffer, size_t size);
    bool send (uint32_t op, const uint8_t* data, size_t size);

private:
    LibraryLink() = default;

    void eventLoop();
    CardLinkSocket::Handle connectAs (uint8_t role);
    bool waitBeforeRetry();

    std::mutex requestLock; // guards requestFd; one request at a time
    CardLinkSocket::Handle requestFd = CardLinkSocket::none;

    std::mutex startLock; // guards eventThread
    std::thread eventThread;
    std::atomic<HidCtrlCallback> callback{nullptr};
    std::atomic<bool> quitting{false};
    std::atomic<CardLinkSocket::Handle> eventFd{CardLinkSocket::none};
};
