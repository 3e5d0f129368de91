// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TlsTestCa.h"

#include <openssl/ssl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TLS server on a loopback port of its own choosing that answers every connection with a
// script of crafted reply pieces: well-formed, chunked, compressed, cut short or stalled.
// Connections are served side by side, each on a thread of its own. It keeps the request
// texts it received. It stops, and stops stalling, when it is destroyed.
class TlsCraftedServer
{
public:
    struct Step
    {
        enum class Kind
        {
            send,    // write these bytes in one TLS record
            trickle, // write these bytes one at a time, a pause after each, until the server stops
            stall,   // keep the connection open, silent, until the server stops
            cut,     // close the connection without close_notify
            hold     // stay silent until release() (or the server stops), then go on
        };
        Kind kind;
        std::string bytes;
        int pauseMs = 0;

        static Step send (std::string bytes) { return {Kind::send, std::move (bytes)}; }
        static Step trickle (std::string bytes, int pauseMs) { return {Kind::trickle, std::move (bytes), pauseMs}; }
        static Step stall() { return {Kind::stall, {}}; }
        static Step cut() { return {Kind::cut, {}}; }
        static Step hold() { return {Kind::hold, {}}; }
    };

    // Without a stall or cut, the script ends with close_notify.
    TlsCraftedServer (const TlsTestCa::Leaf& identity, std::vector<Step> script);
    ~TlsCraftedServer();

    TlsCraftedServer (const TlsCraftedServer&) = delete;
    TlsCraftedServer& operator= (const TlsCraftedServer&) = delete;

    int port() const { return listeningPort; }
    // Lets every connection waiting at a hold step go on.
    void release();
    int connections() const { return accepted; }
    std::vector<std::string> requests() const;

private:
    void run();
    void serve (int client);
    bool readRequest (SSL* session);
    bool play (SSL* session);
    bool trickle (SSL* session, const Step& step);
    // Waits until the server stops or, when `untilReleased`, is released; true if released.
    bool waitWhileQuiet (bool untilReleased);

    const std::vector<Step> script;
    SSL_CTX* context = nullptr;
    int listener = -1;
    int listeningPort = -1;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    mutable std::mutex lock; // guards received, released and servers
    std::condition_variable quietEnds;
    bool released = false;
    std::vector<std::string> received;
    std::vector<std::thread> servers;
    std::thread thread;
};
