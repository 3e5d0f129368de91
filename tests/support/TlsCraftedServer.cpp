// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsCraftedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <stdexcept>

namespace
{
// Accepts TLS connections on a loopback port, reads a request from each and answers with the
// script. run() polls for clients and gives each a thread that goes through serve, readRequest and
// play. Those threads share the flags and the received requests, and quietEnds wakes the ones
// waiting in a stall or hold step. The destructor sets stopping, joins the accepting thread, then
// the serving threads, and only afterwards releases the listener and the context they use.
constexpr size_t maxRequest = 64 * 1024;

// SIGPIPE from a write goes to the writing thread, so with it blocked a write to a closed
// connection fails with an error instead of ending the process. Other threads keep their own
// masks.
void blockSigpipeOnThisThread()
{
    sigset_t set;
    sigemptyset (&set);
    sigaddset (&set, SIGPIPE);
    pthread_sigmask (SIG_BLOCK, &set, nullptr);
}
} // namespace

TlsCraftedServer::TlsCraftedServer (const TlsTestCa::Leaf& identity, std::vector<Step> steps)
    : script (std::move (steps))
{
    context = SSL_CTX_new (TLS_server_method());
    if (context == nullptr ||
        SSL_CTX_use_certificate_chain_file (context, identity.certificate.getFullPathName().toRawUTF8()) != 1 ||
        SSL_CTX_use_PrivateKey_file (context, identity.key.getFullPathName().toRawUTF8(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error ("crafted server: cannot load its certificate");

    listener = socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at 0, so the system picks a free one; getsockname reads it back into the
    // same structure.
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);
    if (bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || listen (listener, 8) != 0 ||
        getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        throw std::runtime_error ("crafted server: cannot listen");
    listeningPort = ntohs (address.sin_port);
    // Started last, because run() uses the listener and the context.
    thread = std::thread ([this] { run(); });
}

TlsCraftedServer::~TlsCraftedServer()
{
    {
        // The flag changes under the lock so that a waiter cannot test it, find it false and then
        // miss the notification before it sleeps.
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }
    quietEnds.notify_all();
    if (thread.joinable())
        thread.join();
    // The accepting thread has ended: no server is added any more.
    for (auto& server : servers)
        server.join();
    close (listener);
    SSL_CTX_free (context);
}

void TlsCraftedServer::release()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Stays set, so a hold step reached later passes at once.
        released = true;
    }
    quietEnds.notify_all();
}

std::vector<std::string> TlsCraftedServer::requests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return received;
}

void TlsCraftedServer::run()
{
    while (!stopping)
    {
        pollfd ready{listener, POLLIN, 0};
        // The 20 ms timeout brings the loop back to check stopping; a blocking accept would keep
        // the destructor waiting for another client.
        if (poll (&ready, 1, 20) <= 0)
            continue;
        const int client = accept (listener, nullptr, nullptr);
        if (client < 0)
            continue;
        ++accepted;
        const std::lock_guard<std::mutex> guard (lock);
        servers.emplace_back (
            [this, client]
            {
                // A client that gave up must not kill the test process when the script writes on.
                blockSigpipeOnThisThread();
                serve (client);
                close (client);
            });
    }
}

void TlsCraftedServer::serve (int client)
{
    // Limits each socket read and write to 5 seconds, so a client that falls silent cannot hold up
    // the destructor's join forever.
    timeval limit{5, 0};
    setsockopt (client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof (limit));
    setsockopt (client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof (limit));

    SSL* session = SSL_new (context);
    SSL_set_fd (session, client);
    // close_notify is sent only after a script played to its end. A cut, a stall or a failed step
    // skips it, and the client sees the connection simply close.
    if (SSL_accept (session) == 1 && readRequest (session) && play (session))
        SSL_shutdown (session);
    SSL_free (session);
}

bool TlsCraftedServer::readRequest (SSL* session)
{
    std::string request;
    std::array<char, 4096> buffer;
    // Searches the whole text so far, so a blank line split between two reads is still found. The
    // size is checked before each read, so the text can end up to 4095 bytes above the limit.
    while (request.find ("\r\n\r\n") == std::string::npos && request.size() < maxRequest)
    {
        size_t got = 0;
        if (SSL_read_ex (session, buffer.data(), buffer.size(), &got) != 1)
            return false;
        request.append (buffer.data(), got);
    }
    const std::lock_guard<std::mutex> guard (lock);
    received.push_back (request);
    return true;
}

bool TlsCraftedServer::play (SSL* session)
{
    for (const auto& step : script)
    {
        switch (step.kind)
        {
            case Step::Kind::send:
            {
                size_t written = 0;
                if (SSL_write_ex (session, step.bytes.data(), step.bytes.size(), &written) != 1)
                    return false;
                break;
            }
            case Step::Kind::trickle:
                if (!trickle (session, step))
                    return false;
                break;
            case Step::Kind::stall:
                // release() does not end this wait; only stopping does.
                waitWhileQuiet (false);
                return false;
            case Step::Kind::cut:
                return false;
            case Step::Kind::hold:
                if (!waitWhileQuiet (true))
                    return false;
                break;
        }
    }
    return true;
}

bool TlsCraftedServer::trickle (SSL* session, const Step& step)
{
    for (const char byte : step.bytes)
    {
        size_t written = 0;
        // Checked before each byte, so stopping waits for one pause at most. Ten bytes with a
        // pause of 50 ms take about half a second.
        if (stopping || SSL_write_ex (session, &byte, 1, &written) != 1)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (step.pauseMs));
    }
    return true;
}

bool TlsCraftedServer::waitWhileQuiet (bool untilReleased)
{
    std::unique_lock<std::mutex> guard (lock);
    // The condition is tested before sleeping and after each wake-up, so an earlier release() is
    // not missed and a spurious wake-up does no harm.
    quietEnds.wait (guard, [&] { return stopping || (untilReleased && released); });
    // Stopping wins over a release: when both are set, the script ends here.
    return !stopping;
}
