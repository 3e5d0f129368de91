// SPDX-License-Identifier: GPL-3.0-or-later
// One poll of the routing page (read over the simulator's socket, apply, nothing changed)
// and one apply of a matrix that differs from the graph in every cell.
#include "device/DriverChannel.h"
#include "platform/SocketDriverDevices.h"
#include "routing/RouteGraph.h"
#include "support/SimulatorFixture.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
void pollWithoutChange (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SimulatorFixture::Daemon daemon;
    DriverChannel channel{std::make_unique<SocketDriverDevices>()};
    if (!daemon.isRunning() || !channel.open())
    {
        state.SkipWithError ("no simulator");
        return;
    }
    RouteGraph::sendRouteMatrix (channel, RouteMatrix::softwareModeDefault());
    RouteGraph graph;
    graph.readRoutesFromDriver (channel);
    for (auto _ : state)
        graph.readRoutesFromDriver (channel);
}

void applyEveryCellChanged (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    RouteGraph graph;
    RouteMatrix full;
    full.cells.fill (1);
    const RouteMatrix empty;
    bool toFull = true;
    for (auto _ : state)
    {
        graph.applyRouteMatrix (toFull ? full : empty);
        toFull = !toFull;
    }
}
} // namespace

BENCHMARK (pollWithoutChange)->Unit (benchmark::kMicrosecond);
BENCHMARK (applyEveryCellChanged)->Unit (benchmark::kMicrosecond);
BENCHMARK_MAIN();
