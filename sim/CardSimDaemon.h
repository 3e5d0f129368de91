// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SimState.h"
#include "TcpBridge.h"
#include "device/FrameReader.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The simulator daemon: serves the client's control socket, the device libraries' card
// socket and, while the driver is up, the driver's control socket; publishes the driver's
// device folder and the playback endpoints file. One thread per listening socket and per
// connection; one dispatcher thread delivers the cards' events in order and paces upgrades
// and uploads. All state is guarded by stateLock.
class CardSimDaemon
{
public:
    explicit CardSimDaemon (const juce::File& runtimeFolder);
    ~CardSimDaemon();

    // Restores a saved state before start().
    bool load (const juce::File& file, juce::String& error);

    // Opens the sockets and publishes; false with a reason when another daemon runs or the
    // folder cannot be used.
    bool start (juce::String& error);

    // Blocks until a client sends "stop" (or stopSoon() is called), then withdraws all.
    void run();
    void stopSoon();

private:
    struct Connection
    {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> finished{false};
        bool isDriver = false;
    };

    struct PeerChannel
    {
        std::mutex lock; // guards writes to the peer and closed
        bool closed = false;
    };

    struct EventPeer
    {
        int fd = -1;
        std::string family;
        std::shared_ptr<PeerChannel> channel;
    };

    struct Pending
    {
        std::string family;
        int8_t code = 0;
        int onlyFd = -1; // deliver to this peer only (a library that just connected)
    };

    const juce::File runtime;
    std::mutex driverSwitch; // serialises publishing and withdrawing the driver
    std::mutex stateLock;    // guards state, outbox, eventPeers, connections, driverListenFd
    SimState state;
    std::deque<Pending> outbox;
    std::vector<EventPeer> eventPeers;
    std::vector<std::unique_ptr<Connection>> connections;
    std::condition_variable wake;
    bool stopping = false;

    int controlListenFd = -1;
    int cardListenFd = -1;
    int driverListenFd = -1;
    std::thread controlAcceptor, cardAcceptor, driverAcceptor, dispatcher;
    std::unique_ptr<TcpBridge> bridge; // for peers without Unix sockets (Wine)

    std::string path (const char* name) const;
    juce::File deviceFolder() const;

    void acceptLoop (int listenFd, void (CardSimDaemon::*serve) (int), bool isDriver);
    void serveControl (int fd);
    void serveCard (int fd);
    void serveDriver (int fd);
    void serveCardRequests (int fd, const std::string& family, FrameReader& reader);
    void dispatchLoop();

    void queueEvents (const std::string& family, const std::vector<int8_t>& codes, int onlyFd = -1);
    void applyDriverUp (bool up);
    bool publishDriver();
    void withdrawDriver();
    void publishEndpoints();
    void removeDevices();
    void dropDriverConnections();
    void reapConnections();
    static int64_t nowMs();
};
