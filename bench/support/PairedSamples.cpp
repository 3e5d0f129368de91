// SPDX-License-Identifier: GPL-3.0-or-later
#include "PairedSamples.h"

#include <algorithm>
#include <ctime>

// Collects paired timings and turns them into benchmark counters. Entries with the same index in
// the two vectors belong to one iteration, so add extends both together and publish works on
// copies.
double PairedSamples::secondsSince (Clock::time_point since)
{
    return std::chrono::duration<double> (Clock::now() - since).count();
}

double PairedSamples::clockResolution()
{
    // steady_clock is CLOCK_MONOTONIC on Linux.
    timespec resolution{};
    ::clock_getres (CLOCK_MONOTONIC, &resolution);
    return static_cast<double> (resolution.tv_sec) + static_cast<double> (resolution.tv_nsec) / 1e9;
}

void PairedSamples::add (double panelSeconds, double referenceSeconds)
{
    panel.push_back (panelSeconds);
    reference.push_back (referenceSeconds);
}

void PairedSamples::publish (benchmark::State& state, double instrumentSeconds) const
{
    if (empty())
        return;
    std::vector<double> ratios;
    // A pair whose reference is 0 gives no ratio but still counts in both medians and in pairs.
    for (size_t i = 0; i < panel.size(); ++i)
        if (reference[i] > 0)
            ratios.push_back (panel[i] / reference[i]);
    state.counters["median_us"] = median (panel) * 1e6;
    state.counters["reference_us"] = median (reference) * 1e6;
    state.counters["ratio"] = ratios.empty() ? 0 : median (ratios);
    state.counters["pairs"] = static_cast<double> (panel.size());
    state.counters["instrument_us"] = std::max (instrumentSeconds, clockResolution()) * 1e6;
}

// Needs at least one value, which publish ensures. Sorting a copy keeps the pairs aligned; {4, 1,
// 2, 3} gives (2 + 3) / 2 = 2.5.
double PairedSamples::median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
