// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The simulator's loopback bridge (see SimWire): a TCP port on 127.0.0.1 for peers that
// cannot use Unix sockets, such as a Windows panel under Wine. A peer that presents the
// per-run secret of the bridge file, which only the user can read, is relayed to the card
// socket or to the driver's control socket of the runtime folder; any other peer gets
// nothing. The relayed sockets check their peer's user as always: it is the daemon's own.
class TcpBridge
{
public:
    explicit TcpBridge (std::string runtimeFolder);
    ~TcpBridge();

    // Listens and writes the bridge file; false with a reason when it cannot.
    bool start (std::string& error);
    // Ends every relay, closes the port and removes the bridge file.
    void stop();

    TcpBridge (const TcpBridge&) = delete;
    TcpBridge& operator= (const TcpBridge&) = delete;

    // The target socket a hello frame's bytes ask for; empty when the secret is wrong or
    // the target is not one of the folder's.
    std::string targetOf (const std::vector<uint8_t>& hello) const;

private:
    struct Relay
    {
        int peer = -1;
        int target = -1;
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    void acceptLoop();
    // Joins and closes the relays that have ended; lock held.
    void reapLocked();
    void serve (Relay& relay);
    void relayPeer (Relay& relay);
    bool writeBridgeFile (uint16_t port, std::string& error) const;
    std::string filePath() const;

    const std::string runtime;
    std::array<uint8_t, 32> secret{};
    int listenFd = -1;
    std::thread acceptor;
    std::mutex lock; // guards relays and stopping
    std::vector<std::unique_ptr<Relay>> relays;
    bool stopping = false;
};
