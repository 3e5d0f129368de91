// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

// A figure of the panel and the figure it is compared with, measured one after the other in
// each iteration, so that a busy machine slows both alike. Reported as counters (read by
// scripts/bench.sh): the two medians, the median of the pairs' ratios, the number of pairs
// and how fine the instrument is.
class PairedSamples
{
public:
    using Clock = std::chrono::steady_clock;

    // Seconds since `since` on the clock the samples are taken with.
    static double secondsSince (Clock::time_point since);
    // The resolution of that clock, in seconds.
    static double clockResolution();

    void add (double panelSeconds, double referenceSeconds);

    // One iteration: times `panel`, then `reference`, each returning what went wrong or nullptr,
    // adds the pair and makes the panel's time the iteration's. When either went wrong, skips
    // the benchmark with its message and returns false instead.
    template <typename Panel, typename Reference>
    bool measure (benchmark::State& state, Panel&& panel, Reference&& reference)
    {
        auto start = Clock::now();
        const char* const panelError = panel();
        const double panelSeconds = secondsSince (start);
        start = Clock::now();
        const char* const referenceError = reference();
        const double referenceSeconds = secondsSince (start);
        if (panelError != nullptr || referenceError != nullptr)
        {
            state.SkipWithError (panelError != nullptr ? panelError : referenceError);
            return false;
        }
        state.SetIterationTime (panelSeconds);
        add (panelSeconds, referenceSeconds);
        return true;
    }

    bool empty() const { return panel.empty(); }

    // Counters median_us, reference_us, ratio, pairs and instrument_us; the instrument is the
    // clock unless the benchmark's own way of looking is coarser (`instrumentSeconds`).
    void publish (benchmark::State& state, double instrumentSeconds = 0) const;

private:
    static double median (std::vector<double> values);

    std::vector<double> panel;
    std::vector<double> reference;
};
