// SPDX-License-Identifier: GPL-3.0-or-later
// One poll of the routing page against the simulator's driver: the routing read over the
// control socket (by the driver's request thread), the reply's way back to the message
// thread, the apply to the graph and the refresh of boxes, pins and curves, beside
// the routing read alone in the same iteration. With the driver's routing unchanged (a
// mode's default routes, and all 784 cells set) and with every cell changing from one poll
// to the next (all curves made, then all deleted).
#include "MessageLoopWatch.h"
#include "PairedSamples.h"
#include "RequestsSettled.h"
#include "device/DriverChannel.h"
#include "device/DriverFrame.h"
#include "device/DriverRequests.h"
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

// The request a poll makes, without anything done with the answer.
bool readAlone (DriverChannel& channel)
{
    DriverChannel::CommandBlock input{};
    DriverChannel::CommandBlock output{};
    DriverFrame::putWord (input.data(), RouteGraph::routingReadCommand);
    return channel.commandRequest (input, output) == 0;
}

// Polls once per iteration on a page that shows the driver's `routes`; `change` (untimed)
// sets the driver's routing before each poll.
template <typename Change> void onPage (benchmark::State& state, const RouteMatrix& routes, Change change)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SimulatorFixture::Daemon daemon;
    DriverChannel channel{std::make_unique<SocketDriverDevices>()};
    DriverRequests requests{std::make_unique<SocketDriverDevices>(), nullptr};
    if (!daemon.isRunning() || !channel.open() || !requests.openNow())
    {
        state.SkipWithError ("no simulator");
        return;
    }
    requests.start();
    RouteGraph::sendRouteMatrix (channel, routes);
    GraphEditorPanel page (&requests);
    page.setBounds (PageGeometry::pageLocal);
    page.setVisible (true); // the page polls only while shown
    requestsSettled (requests);
    PairedSamples samples;
    MessageLoopWatch watch;
    // Ends with the page's own reply shown, not with a marker behind it, which would add a
    // wake-up of the message thread of its own.
    const auto poll = [&]
    {
        page.timerCallback();
        return watch.until ([&page] { return !page.isReading(); }, 5000) ? nullptr
                                                                           : "the routing read did not come back";
    };
    const auto read = [&] { return readAlone (channel) ? nullptr : "the routing read failed"; };
    for (auto _ : state)
    {
        change (channel);
        if (!samples.measure (state, poll, read))
            break;
    }
    samples.publish (state, watch.step());
    state.counters["curves"] = page.getNumConnectors();
}

void unchanged (DriverChannel&) {}

void pollNoChangeDefaultRoutes (benchmark::State& state)
{
    onPage (state, RouteMatrix::softwareModeDefault(), unchanged);
}

void pollNoChangeFullMatrix (benchmark::State& state)
{
    onPage (state, fullMatrix(), unchanged);
}

void pollEveryCellChanged (benchmark::State& state)
{
    bool toFull = true;
    onPage (state, RouteMatrix(),
            [&toFull] (DriverChannel& channel)
            {
                RouteGraph::sendRouteMatrix (channel, toFull ? fullMatrix() : RouteMatrix());
                toFull = !toFull;
            });
}
} // namespace

BENCHMARK (pollNoChangeDefaultRoutes)->UseManualTime()->Iterations (2001)->Unit (benchmark::kMicrosecond);
BENCHMARK (pollNoChangeFullMatrix)->UseManualTime()->Iterations (501)->Unit (benchmark::kMicrosecond);
BENCHMARK (pollEveryCellChanged)->UseManualTime()->Iterations (201)->Unit (benchmark::kMicrosecond);
BENCHMARK_MAIN();
