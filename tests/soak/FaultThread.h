// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <thread>

// A fault injected from a thread of its own (a driver that flaps, a storm of card events,
// a killer): the loop runs until stop() or the end of the object's life, whichever comes
// first, so a scenario that fails half-way never leaves the thread running.
class FaultThread
{
public:
    // The loop returns once `stopping` is set.
    explicit FaultThread (std::function<void (const std::atomic<bool>& stopping)> loop);
    ~FaultThread();

    void stop();

private:
    std::atomic<bool> stopping{false};
    std::thread thread;
};
