// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

// How long one soak scenario runs, and the seed of its random choices.
//
// SORELL_SOAK_SECONDS sets the length of every scenario (default: short enough for the
// test command); SORELL_SOAK_SEED replays the choices of a run whose seed was printed.
class SoakBudget
{
public:
    static constexpr int defaultSeconds = 18;

    SoakBudget();

    int seconds() const { return length; }
    uint32_t seed() const { return seedValue; }

    // The first quarter of the run lets caches, pools and the sanitizers' bookkeeping
    // settle before memory is measured.
    bool warmedUp() const;
    bool over() const;
    double elapsedSeconds() const;

    // A fresh generator from the seed; each thread of a scenario takes its own, with its
    // own stream number, so the sequence of each is replayed whatever the interleaving.
    std::mt19937 generator (uint32_t stream) const;

private:
    using Clock = std::chrono::steady_clock;

    static int secondsFromEnvironment();
    static uint32_t seedFromEnvironment();

    const int length;
    const uint32_t seedValue;
    const Clock::time_point started = Clock::now();
};
