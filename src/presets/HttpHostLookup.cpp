// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpHostLookup.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
// Shared by the caller and the look-up thread; whoever leaves last frees it.
struct Pending
{
    std::mutex lock; // guards everything below
    std::condition_variable done;
    // Tested by the wait, so an answer that comes before the wait begins is not missed and a
    // spurious wake-up does not end it.
    bool finished = false;
    // Still without a value after finished is set when the look-up failed.
    std::optional<std::vector<HttpHostLookup::Address>> addresses;
};

// Copies the resolver's linked list into plain values, so the list can be freed here and the
// result can pass to another thread.
std::optional<std::vector<HttpHostLookup::Address>> lookUp (const HttpHostLookup::Resolver& resolver,
                                                            const std::string& host, const std::string& service)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The service is a port number as text, such as "443", so no service name has to be looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (resolver (host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr)
        return std::nullopt;

    std::vector<HttpHostLookup::Address> addresses;
    for (const auto* entry = list; entry != nullptr; entry = entry->ai_next)
    {
        // A longer address would overrun the copy below; it is skipped and the rest are still
        // used.
        if (entry->ai_addrlen > sizeof (sockaddr_storage))
            continue;
        HttpHostLookup::Address address{};
        std::memcpy (&address.address, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        address.family = entry->ai_family;
        addresses.push_back (address);
    }
    ::freeaddrinfo (list);
    // A result with a value therefore holds at least one address.
    if (addresses.empty())
        return std::nullopt;
    return addresses;
}
} // namespace

HttpHostLookup::Resolver HttpHostLookup::systemResolver()
{
    return [] (const char* host, const char* service, const addrinfo* hints, addrinfo** result)
    { return ::getaddrinfo (host, service, hints, result); };
}

std::optional<std::vector<HttpHostLookup::Address>> HttpHostLookup::resolve (const std::string& host, int port,
                                                                             int timeoutMs, Resolver resolver)
{
    auto pending = std::make_shared<Pending>();
    // The thread may outlive this call, so it captures copies and a share of pending, and no
    // references to the caller's data.
    std::thread (
        [pending, resolver = std::move (resolver), host, service = std::to_string (port)]
        {
            // Runs before the lock is taken: wait_for() needs the lock again to return, so holding
            // it here would defeat the time-out.
            auto addresses = lookUp (resolver, host, service);
            const std::lock_guard<std::mutex> guard (pending->lock);
            pending->addresses = std::move (addresses);
            pending->finished = true;
            pending->done.notify_all();
        })
        .detach();

    std::unique_lock<std::mutex> guard (pending->lock);
    if (!pending->done.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&] { return pending->finished; }))
        return std::nullopt;
    return std::move (pending->addresses);
}
