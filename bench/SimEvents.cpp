// SPDX-License-Identifier: GPL-3.0-or-later
// Delay from a client `event` command to the callback on the device library's own thread.
#include "support/SimulatorFixture.h"

#include "device/HidCtrlLib.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>

namespace
{
// The benchmark thread and the library's callback meet in a mutex, a condition variable and two
// globals: a running count and the time of the latest arrival. A warm-up sends events until one
// arrives or its tries run out. Each timed pass then notes the count, starts the clock, sends one
// event and sleeps until the count has grown.
std::mutex lock; // guards arrivals and arrived
std::condition_variable changed;
int arrivals = 0;
std::chrono::steady_clock::time_point arrived;

void callback (int8_t code)
{
    if (code != 7)
        return;
    // Count and time change under one lock, so a waiter that sees the new count also finds its
    // time.
    std::lock_guard<std::mutex> guard (lock);
    ++arrivals;
    arrived = std::chrono::steady_clock::now();
    changed.notify_all();
}

bool waitForArrivals (int count, int timeoutMs = 5000)
{
    std::unique_lock<std::mutex> guard (lock);
    // The count is tested before sleeping too, so an arrival ahead of the call is not missed;
    // false means the time ran out.
    return changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [count] { return arrivals >= count; });
}

int arrivalCount()
{
    std::lock_guard<std::mutex> guard (lock);
    return arrivals;
}

void eventToCallback (benchmark::State& state)
{
    SimulatorFixture::Daemon daemon;
    const auto file = SimulatorFixture::program().getSiblingFile ("hidctrllib_tamsel.so");
    void* library = ::dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    auto init = library == nullptr ? nullptr : reinterpret_cast<initHIDCtrlFn> (::dlsym (library, "initHIDCtrl"));
    juce::String output;
    if (init == nullptr || !daemon.command ({"plug", "tamsel"}, output))
    {
        state.SkipWithError ("no library or no daemon");
        return;
    }
    init (callback);
    // Wait until the library listens: the first event proves it.
    for (int attempt = 0; attempt < 100 && arrivalCount() == 0; ++attempt)
    {
        daemon.command ({"event", "tamsel", "7"}, output);
        // At 50 ms a try, 100 tries wait 5 s at most besides the commands.
        waitForArrivals (1, 50);
    }
    std::vector<double> micros;
    for (auto _ : state)
    {
        // Read before the command, as the callback may run before it returns: after one warm-up
        // arrival, 2 is awaited.
        const int expected = arrivalCount() + 1;
        const auto start = std::chrono::steady_clock::now();
        if (!daemon.command ({"event", "tamsel", "7"}, output) || !waitForArrivals (expected))
        {
            state.SkipWithError ("event lost");
            break;
        }
        std::lock_guard<std::mutex> guard (lock);
        micros.push_back (std::chrono::duration<double, std::micro> (arrived - start).count());
    }
    if (micros.empty())
        return;
    std::nth_element (micros.begin(), micros.begin() + static_cast<long> (micros.size() / 2), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}
BENCHMARK (eventToCallback)->Iterations (1000)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
