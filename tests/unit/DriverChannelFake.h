// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A driver device world in memory for the channel's unit tests: devices with their service
// names and interface paths, and a control device that answers from a prepared status reply
// and keeps a routing matrix (command 8 stores it, command 7 reads it back).

#include "device/DriverChannel.h"
#include "device/DriverDevices.h"
#include "device/DriverFrame.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Lets a test script how the driver behaves and inspect what was asked of it. FakeDriverDevices
// lists the world's devices and opens connections, and each FakeDriverConnection logs its requests
// and takes its answers from the same world. They share it through a shared_ptr, so the test can
// still read it after the channel is gone. The methods here take the mutex themselves; it is not
// recursive, so none may be called with the lock held.
struct FakeDriverWorld
{
    struct Device
    {
        juce::String id;
        std::optional<juce::String> service;
        std::optional<juce::String> interfacePath;
    };

    // Everything below is shared by the test thread and the panel's worker thread.
    mutable std::mutex lock;
    bool listable = true;
    std::vector<Device> devices;
    int openError = 0; // errno of a failing open, 0 to succeed
    bool failRequests = false;
    bool refuseSets = false;      // parameter "set" requests fail, the rest are answered
    bool timeOutRequests = false; // the driver accepts but never answers
    int requestDelayMs = 0;
    DriverChannel::ParamBlock statusReply{};
    std::array<uint8_t, 784 * 4> routing{}; // the routing matrix as the driver holds it
    juce::StringArray openedPaths;
    // Entry i here and entry i of sentInputs belong to the same request.
    std::vector<uint32_t> sentCodes;
    std::vector<std::vector<uint8_t>> sentInputs;
    int liveConnections = 0;
    // Counts over all connections of the world and leaves out requests still held at the gate.
    int inFlight = 0;
    // Once set it stays set, so a test can check it at the end.
    bool closedUnderRequest = false;
    // A closed gate holds every request of the other threads until it opens: the test picks
    // the moment a worker's request returns, while its own thread (where the pages send
    // their settings) goes on.
    std::condition_variable gateChanged;
    bool gateClosed = false;
    std::thread::id gateKeeper;
    int heldAtGate = 0;

    // The calling thread becomes the gate keeper, whose own requests pass even a closed gate, so
    // call this from the test's thread.
    void setGate (bool closed)
    {
        const std::lock_guard<std::mutex> g (lock);
        gateClosed = closed;
        gateKeeper = std::this_thread::get_id();
        gateChanged.notify_all();
    }

    int requestsHeld() const
    {
        const std::lock_guard<std::mutex> g (lock);
        return heldAtGate;
    }

    void addDriver (const juce::String& id, const juce::String& interfacePath,
                    const juce::String& service = "sraudiosrv")
    {
        const std::lock_guard<std::mutex> g (lock);
        devices.push_back ({id, service, interfacePath});
    }

    // The offset counts bytes, not words, and must leave room for a whole word inside the block.
    void setStatusWord (size_t offset, uint32_t value)
    {
        const std::lock_guard<std::mutex> g (lock);
        DriverFrame::putWord (statusReply.data() + offset, value);
    }

    void setFailing (bool fail)
    {
        const std::lock_guard<std::mutex> g (lock);
        failRequests = fail;
    }

    void setRefusingSets (bool refuse)
    {
        const std::lock_guard<std::mutex> g (lock);
        refuseSets = refuse;
    }

    // Reads the full matrix, 784 * 4 = 3136 bytes, from the pointer.
    void setRouting (const uint8_t* bytes)
    {
        const std::lock_guard<std::mutex> g (lock);
        std::copy (bytes, bytes + routing.size(), routing.begin());
    }

    std::array<uint8_t, 784 * 4> routingBytes() const
    {
        const std::lock_guard<std::mutex> g (lock);
        return routing;
    }

    size_t requestCount() const
    {
        const std::lock_guard<std::mutex> g (lock);
        return sentCodes.size();
    }

    int connections() const
    {
        const std::lock_guard<std::mutex> g (lock);
        return liveConnections;
    }
};

class FakeDriverConnection : public DriverConnection
{
public:
    explicit FakeDriverConnection (std::shared_ptr<FakeDriverWorld> w) : world (std::move (w))
    {
        const std::lock_guard<std::mutex> g (world->lock);
        ++world->liveConnections;
    }

    ~FakeDriverConnection() override
    {
        const std::lock_guard<std::mutex> g (world->lock);
        --world->liveConnections;
        world->closedUnderRequest = world->closedUnderRequest || world->inFlight > 0;
    }

    // Logs the request under the lock, waits without it, then locks again to answer. Input and
    // output both span `size` bytes and must not overlap, because the output is cleared before the
    // command word is read.
    bool transact (uint32_t code, const uint8_t* input, uint8_t* output, size_t size) override
    {
        int delay = 0;
        {
            std::unique_lock<std::mutex> g (world->lock);
            // A request that passes straight through raises and lowers this under one lock, so
            // requestsHeld() sees only those really waiting. Held requests are not yet in
            // sentCodes.
            ++world->heldAtGate;
            world->gateChanged.wait (g, [this]
                                     { return !world->gateClosed || std::this_thread::get_id() == world->gateKeeper; });
            --world->heldAtGate;
            ++world->inFlight;
            world->sentCodes.push_back (code);
            world->sentInputs.emplace_back (input, input + size);
            delay = world->requestDelayMs;
        }
        // Sleeping without the lock lets other threads change the switches or close a connection
        // meanwhile.
        std::this_thread::sleep_for (std::chrono::milliseconds (delay));

        const std::lock_guard<std::mutex> g (world->lock);
        --world->inFlight;
        // Rewritten by each request that gets this far, so timedOut() speaks of the latest one.
        // The switches are read after the delay, so a change made during it counts for this
        // request.
        late = world->timeOutRequests;
        if (world->failRequests || late)
            return false;
        // A first word of 3 marks a parameter "set".
        if (world->refuseSets && code == DriverFrame::paramCode && DriverFrame::getWord (input) == 3)
            return false;
        std::fill (output, output + size, uint8_t{0});
        if (code == DriverFrame::paramCode)
            std::copy (world->statusReply.begin(), world->statusReply.end(), output);
        // The matrix follows the 4-byte command word, so a write needs at least 3140 bytes of
        // input; a read returns the matrix from byte 0, without that word.
        if (code == DriverFrame::commandCode && DriverFrame::getWord (input) == routingWrite)
            std::copy (input + 4, input + 4 + world->routing.size(), world->routing.begin());
        if (code == DriverFrame::commandCode && DriverFrame::getWord (input) == routingRead)
            std::copy (world->routing.begin(), world->routing.end(), output);
        return true;
    }

    bool timedOut() const override { return late; }

private:
    static constexpr uint32_t routingRead = 7, routingWrite = 8;
    std::shared_ptr<FakeDriverWorld> world;
    bool late = false;
};

class FakeDriverDevices : public DriverDevices
{
public:
    explicit FakeDriverDevices (std::shared_ptr<FakeDriverWorld> w) : world (std::move (w)) {}

    // The ids are filled in even when the listing reports failure.
    bool listDevices (juce::StringArray& ids) override
    {
        const std::lock_guard<std::mutex> g (world->lock);
        ids.clear();
        for (const auto& device : world->devices)
            ids.add (device.id);
        return world->listable;
    }

    // An unknown id and a device without a service both give nullopt; with duplicate ids the first
    // device answers.
    std::optional<juce::String> readService (const juce::String& id) override
    {
        const std::lock_guard<std::mutex> g (world->lock);
        for (const auto& device : world->devices)
            if (device.id == id)
                return device.service;
        return std::nullopt;
    }

    std::optional<juce::String> readInterfacePath (const juce::String& id) override
    {
        const std::lock_guard<std::mutex> g (world->lock);
        for (const auto& device : world->devices)
            if (device.id == id)
                return device.interfacePath;
        return std::nullopt;
    }

    std::unique_ptr<DriverConnection> openControl (const juce::String& path, int& errorCode) override
    {
        {
            // This scope must end before the connection is made, since its constructor locks the
            // same mutex and would otherwise block on it. The path is noted first, so failed opens
            // are recorded too.
            const std::lock_guard<std::mutex> g (world->lock);
            world->openedPaths.add (path);
            errorCode = world->openError;
            if (errorCode != 0)
                return nullptr;
        }
        return std::make_unique<FakeDriverConnection> (world);
    }

private:
    std::shared_ptr<FakeDriverWorld> world;
};
