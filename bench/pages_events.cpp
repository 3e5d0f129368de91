// SPDX-License-Identifier: GPL-3.0-or-later
// The Tamsel page against the simulator: how long a change the card reports takes to reach
// the page's controls, and what one send of the UI block costs the message thread.
#include "device/CardBlock.h"
#include "device/HidCtrlLibrary.h"
#include "panels/hardware/TamselHardware.h"
#include "platform/ProgramFolder.h"
#include "support/MessagePump.h"
#include "support/SimulatorFixture.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <iostream>
#include <juce_gui_basics/juce_gui_basics.h>
#include <thread>
#include <vector>

namespace juce
{
// The framework's own step of the message loop: dispatches one pending message, if any.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Dispatches messages as soon as they arrive until the condition holds. The test pump
// sleeps between its slices, which would add up to a slice to every figure.
bool dispatchUntil (const std::function<bool()>& condition, double timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::yield();
    }
    return true;
}

// From the simulator's "set tamsel ui 25 V" (the card changes its strength and reports
// event 3) to the page's slider showing V.
void CardEventToControls (benchmark::State& state)
{
    SimulatorFixture::Daemon daemon;
    juce::String ignored;
    auto pagePtr = CardPage::create<TamselHardware>();
    auto& page = *pagePtr;
    if (!daemon.command ({"plug", "tamsel"}, ignored) ||
        !MessagePump::runUntil ([&] { return page.isEnabled(); }, 5000))
    {
        state.SkipWithError ("the card did not come");
        return;
    }
    MessagePump::flush (50);

    std::vector<double> delays;
    int value = 5;
    for (auto _ : state)
    {
        value = value == 5 ? 15 : 5;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        daemon.command ({"set", "tamsel", "ui", "25", juce::String (value)}, ignored);
        const bool shown =
            dispatchUntil ([&] { return static_cast<int> (page.getControls().strength->getValue()) == value; }, 5000);
        const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        if (!shown)
        {
            state.SkipWithError ("the slider did not follow the card");
            break;
        }
        state.SetIterationTime (seconds);
        delays.push_back (seconds * 1000.0);
    }
    if (delays.empty())
        return;
    std::sort (delays.begin(), delays.end());
    state.counters["median_ms"] = delays[delays.size() / 2];
    state.counters["worst_ms"] = delays.back();
}
BENCHMARK (CardEventToControls)->UseManualTime()->Iterations (100)->Unit (benchmark::kMillisecond);

int sends = 0;

// One send as the page makes it: copy the block, change a byte, compare all of it, keep it
// and call the library, here an entry point that only counts.
void SendCopyCompareCall (benchmark::State& state)
{
    HidCtrlEntryPoints entries;
    entries.SendUIPara = [] (const unsigned char*)
    {
        ++sends;
        return 0;
    };
    const HidCtrlLibrary library (entries);
    CardBlock<HidCtrl::tamselUiSize> block;
    uint8_t value = 0;
    for (auto _ : state)
    {
        if (block.change (25, ++value))
            library.sendUIPara (block.bytes());
    }
    benchmark::DoNotOptimize (sends);
}
BENCHMARK (SendCopyCompareCall);

// The same send through the simulator's library: the synchronous request to the card.
void SendThroughSimulatorLibrary (benchmark::State& state)
{
    SimulatorFixture::Daemon daemon;
    juce::String ignored;
    daemon.command ({"plug", "tamsel"}, ignored);
    const auto library = HidCtrlLibrary::load ("hidctrllib_tamsel.so");
    if (!library.isLoaded())
    {
        state.SkipWithError ("no library");
        return;
    }
    CardBlock<HidCtrl::tamselUiSize> block;
    uint8_t value = 0;
    for (auto _ : state)
        if (block.change (25, ++value))
            library.sendUIPara (block.bytes());
}
BENCHMARK (SendThroughSimulatorLibrary)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
    // Every send writes its result to standard output; the report goes to stderr instead.
    if (std::freopen ("/dev/null", "w", stdout) == nullptr)
        return 1;
    benchmark::Initialize (&argc, argv);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream (&std::cerr);
    reporter.SetErrorStream (&std::cerr);
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
