// SPDX-License-Identifier: GPL-3.0-or-later
// One poll of the routing page against the simulator's driver: the routing read over the
// control socket, the apply to the graph and the refresh of boxes, pins and curves. With the
// driver's routing unchanged (a mode's default routes, and all 784 cells set) and with every
// cell changing from one poll to the next (all curves made, then all deleted).
#include "device/DriverChannel.h"
#include "panels/PageGeometry.h"
#include "platform/SocketDriverDevices.h"
#include "routing/GraphEditorPanel.h"
#include "support/SimulatorFixture.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
RouteMatrix fullMatrix()
{
    RouteMatrix full;
    full.cells.fill (1);
    return full;
}

// Runs `poll` once per iteration on a page that shows the driver's `routes`.
template <typename Poll> void onPage (benchmark::State& state, const RouteMatrix& routes, Poll poll)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SimulatorFixture::Daemon daemon;
    DriverChannel channel{std::make_unique<SocketDriverDevices>()};
    if (!daemon.isRunning() || !channel.open())
    {
        state.SkipWithError ("no simulator");
        return;
    }
    RouteGraph::sendRouteMatrix (channel, routes);
    GraphEditorPanel page (channel);
    page.setBounds (PageGeometry::pageLocal);
    for (auto _ : state)
        poll (state, channel, page);
    state.counters["curves"] = page.getNumConnectors();
}

void pollUnchanged (benchmark::State&, DriverChannel&, GraphEditorPanel& page)
{
    page.timerCallback();
}

void pollNoChangeDefaultRoutes (benchmark::State& state)
{
    onPage (state, RouteMatrix::softwareModeDefault(), pollUnchanged);
}

void pollNoChangeFullMatrix (benchmark::State& state)
{
    onPage (state, fullMatrix(), pollUnchanged);
}

void pollEveryCellChanged (benchmark::State& state)
{
    bool toFull = true;
    onPage (state, RouteMatrix(),
            [&toFull] (benchmark::State& s, DriverChannel& channel, GraphEditorPanel& page)
            {
                s.PauseTiming();
                RouteGraph::sendRouteMatrix (channel, toFull ? fullMatrix() : RouteMatrix());
                toFull = !toFull;
                s.ResumeTiming();
                page.timerCallback();
            });
}
} // namespace

BENCHMARK (pollNoChangeDefaultRoutes)->Unit (benchmark::kMicrosecond)->Repetitions (9)->ReportAggregatesOnly (true);
BENCHMARK (pollNoChangeFullMatrix)->Unit (benchmark::kMicrosecond)->Repetitions (9)->ReportAggregatesOnly (true);
BENCHMARK (pollEveryCellChanged)->Unit (benchmark::kMicrosecond)->Repetitions (9)->ReportAggregatesOnly (true);
BENCHMARK_MAIN();
