// SPDX-License-Identifier: GPL-3.0-or-later
// One refresh of the rate bar (rate list and status) and of the visible driver sub-page
// (status, and on the Verin page the routing read) against the simulator's driver: asked
// on the message thread, sent by the driver's request thread, the reply shown.
// scripts/bench.sh repeats the runs and prints their medians.
#include "RequestsSettled.h"
#include "device/DriverRequests.h"
#include "panels/driver/RatePanel.h"
#include "panels/driver/SoftPanel.h"
#include "platform/SocketDriverDevices.h"
#include "support/SimulatorFixture.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
// The pages are never put on a screen: a display that does not exist keeps the framework
// from falling back to display :0, which may be another program's.
struct NoDisplay
{
    NoDisplay() { ::setenv ("DISPLAY", ":65000", 1); }
};

// The simulator and a channel open on it, for the length of one benchmark.
struct DriverBed
{
    NoDisplay noDisplay;
    juce::ScopedJuceInitialiser_GUI juce;
    SimulatorFixture::Daemon daemon;
    DriverRequests requests{std::make_unique<SocketDriverDevices>(), nullptr};

    bool ready()
    {
        if (!daemon.isRunning() || !requests.openNow())
            return false;
        requests.start();
        return true;
    }
};

void rateBarRefresh (benchmark::State& state)
{
    DriverBed bed;
    if (!bed.ready())
    {
        state.SkipWithError ("no simulator");
        return;
    }
    RatePanel bar (&bed.requests);
    for (auto _ : state)
    {
        bar.refresh();
        requestsSettled (bed.requests);
    }
}

void driverPageRefresh (benchmark::State& state, const char* modeKey)
{
    DriverBed bed;
    if (!bed.ready())
    {
        state.SkipWithError ("no simulator");
        return;
    }
    SoftPanel page (&bed.requests);
    page.setMode (modeKey);
    page.refresh();
    requestsSettled (bed.requests);
    for (auto _ : state)
    {
        page.refresh();
        requestsSettled (bed.requests);
    }
}
} // namespace

BENCHMARK (rateBarRefresh)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (driverPageRefresh, verinPage, "Verin_MO")->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (driverPageRefresh, marrowPage, "Marrow_MO")->Unit (benchmark::kMicrosecond);
BENCHMARK_MAIN();
