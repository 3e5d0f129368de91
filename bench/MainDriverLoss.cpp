// SPDX-License-Identifier: GPL-3.0-or-later
// How long the main content takes to show a lost driver: from the simulator's driver going
// down to the message line changing. The worker polls once a round (about 100 ms), so the
// figure lies between 0 and one round.
#include "BenchmarkMain.h"
#include "app/MainContentComponent.h"
#include "support/MessagePump.h"
#include "support/SimulatorFixture.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::String messageLine (MainContentComponent& main)
{
    return dynamic_cast<juce::Label*> (main.findChildWithID ("messageLine"))->getText();
}

void DriverDownToMessageLine (benchmark::State& state)
{
    SimulatorFixture::Daemon daemon;
    juce::String ignored;
    daemon.command ({"state"}, ignored); // answered once the driver is published
    MainContentComponent main;
    const auto connected = juce::String::fromUTF8 ("已经连上设备驱动,没找到HID设备");

    double worst = 0;
    for (auto _ : state)
    {
        if (!daemon.command ({"driver", "up"}, ignored) ||
            !MessagePump::runUntil ([&] { return messageLine (main) == connected; }, 5000))
        {
            state.SkipWithError ("the driver did not come up");
            break;
        }
        // A random phase against the worker's round, as a real unplug has.
        MessagePump::flush (juce::Random::getSystemRandom().nextInt (100));

        daemon.command ({"driver", "down"}, ignored);
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const bool changed = MessagePump::runUntil ([&] { return messageLine (main) != connected; }, 5000);
        const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        if (!changed)
        {
            state.SkipWithError ("the message line did not change");
            break;
        }
        worst = std::max (worst, seconds);
        state.SetIterationTime (seconds);
    }
    state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK (DriverDownToMessageLine)->UseManualTime()->Iterations (30)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return BenchmarkMain::run (argc, argv, BenchmarkMain::Report::onStdout);
}
