// SPDX-License-Identifier: GPL-3.0-or-later
// CPU time of the idle main content with the simulator's driver up: the worker's status
// poll at ten rounds a second and the status row it updates, as a share of one core. The
// component is not on screen here, so painting is not included.
#include "BenchmarkMain.h"
#include "app/MainContentComponent.h"
#include "support/MessagePump.h"
#include "support/SimulatorFixture.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>

namespace
{
double processCpuSeconds()
{
    timespec now{};
    ::clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) / 1e9;
}

void IdleWithDriverUp (benchmark::State& state)
{
    SimulatorFixture::Daemon daemon;
    juce::String ignored;
    daemon.command ({"state"}, ignored);
    MainContentComponent main;
    const int seconds = static_cast<int> (state.range (0));

    double share = 0;
    for (auto _ : state)
    {
        const double cpuBefore = processCpuSeconds();
        const double wallBefore = juce::Time::getMillisecondCounterHiRes();
        // Wait in the message loop as the program does: it sleeps until a message comes.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (seconds * 1000);
        const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
        share = (processCpuSeconds() - cpuBefore) / wall;
        state.SetIterationTime (wall);
    }
    state.counters["cpu_percent_of_one_core"] = share * 100.0;
}
BENCHMARK (IdleWithDriverUp)->Arg (10)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
} // namespace

int main (int argc, char** argv)
{
    return BenchmarkMain::run (argc, argv, BenchmarkMain::Report::onStdout);
}
