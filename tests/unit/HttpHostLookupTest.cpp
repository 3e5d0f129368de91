// SPDX-License-Identifier: GPL-3.0-or-later
// The host-name look-up of the effect-server client is bounded like the connection.
#include "presets/HttpHostLookup.h"
#include "presets/HttpConnection.h"
#include "support/TlsLoopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>

namespace
{
// A name service that answers only when the test lets it.
struct HeldNameService
{
    std::mutex lock; // guards the flags
    std::condition_variable changed;
    bool released = false;
    bool returned = false;

    HttpHostLookup::Resolver resolver()
    {
        return [this] (const char* host, const char* service, const addrinfo* hints, addrinfo** result)
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return released; });
            const int answer = ::getaddrinfo (host, service, hints, result);
            returned = true;
            changed.notify_all();
            return answer;
        };
    }

    void releaseAndWait()
    {
        std::unique_lock<std::mutex> guard (lock);
        released = true;
        changed.notify_all();
        changed.wait (guard, [this] { return returned; });
    }
};
} // namespace

TEST (HttpHostLookup, AnswersWithinTheTimeOut)
{
    const auto addresses = HttpHostLookup::resolve ("127.0.0.1", 443, 5000);
    ASSERT_TRUE (addresses);
    ASSERT_EQ (addresses->size(), 1u);
    const auto& first = (*addresses)[0];
    ASSERT_EQ (first.family, AF_INET);
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*> (&first.address);
    EXPECT_EQ (ntohs (ipv4->sin_port), 443);
    EXPECT_EQ (ntohl (ipv4->sin_addr.s_addr), INADDR_LOOPBACK);
}

// A name service that hangs must not hold the download thread beyond the connect time-out.
TEST (HttpHostLookup, HangingNameServiceIsLeftBehind)
{
    HeldNameService service;
    EXPECT_FALSE (HttpHostLookup::resolve ("127.0.0.1", 443, 50, service.resolver()));
    // The abandoned look-up ends on its own once the service answers.
    service.releaseAndWait();

    HeldNameService answering;
    answering.released = true;
    EXPECT_TRUE (HttpHostLookup::resolve ("127.0.0.1", 443, 5000, answering.resolver()));
}

TEST (HttpConnection, ConnectsOrFailsWithinItsTime)
{
    const TlsLoopback::BoundPort listening (TlsLoopback::BoundPort::Kind::listening);
    ASSERT_GT (listening.port(), 0);
    const HttpConnection connected ("127.0.0.1", listening.port(), 5000);
    EXPECT_TRUE (connected.isConnected());

    const TlsLoopback::BoundPort refusing (TlsLoopback::BoundPort::Kind::refusing);
    ASSERT_GT (refusing.port(), 0);
    const HttpConnection refused ("127.0.0.1", refusing.port(), 5000);
    EXPECT_FALSE (refused.isConnected());
    EXPECT_EQ (refused.handle(), -1);
}
