// SPDX-License-Identifier: GPL-3.0-or-later
// The Tamsel page against the simulator: how long a change the card reports takes to reach
// the page's controls (beside the library's callback), and what one send of the UI block
// costs the message thread.
#include "BenchmarkMain.h"
#include "MessageLoopWatch.h"
#include "PairedSamples.h"
#include "device/CardBlock.h"
#include "device/HidCtrlLibrary.h"
#include "panels/hardware/TamselHardware.h"
#include "platform/ProgramFolder.h"
#include "support/MessagePump.h"
#include "support/SimulatorFixture.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The card's events as the library hands them on: the time of the first one after
// `arm`, then forwarded to the page's own callback. The library calls from its own thread.
namespace TimedCallback
{
std::atomic<HidCtrlCallback> page{nullptr};
std::atomic<initHIDCtrlFn> realInit{nullptr};
std::atomic<bool> armed{false};
std::atomic<PairedSamples::Clock::rep> arrival{0};

void forward (int8_t code)
{
    if (armed.exchange (false))
        arrival = PairedSamples::Clock::now().time_since_epoch().count();
    if (const auto callback = page.load())
        callback (code);
}

int init (HidCtrlCallback callback)
{
    page = callback;
    return realInit.load() (forward);
}

// The simulator's library with its init entry point in between.
HidCtrlLibrary library()
{
    auto entries = HidCtrlLibrary::load ("hidctrllib_tamsel.so").entryPoints();
    if (entries.initHIDCtrl == nullptr)
        return {};
    realInit = entries.initHIDCtrl;
    entries.initHIDCtrl = init;
    return HidCtrlLibrary (entries);
}

void arm()
{
    arrival = 0;
    armed = true;
}

// Seconds from `since` to the event; negative when none came.
double secondsTo (PairedSamples::Clock::time_point since)
{
    const auto at = arrival.load();
    if (at == 0)
        return -1;
    return std::chrono::duration<double> (PairedSamples::Clock::time_point (PairedSamples::Clock::duration (at)) -
                                          since)
        .count();
}
} // namespace TimedCallback

// From the simulator's "set tamsel ui 25 V" (the card changes its strength and reports the
// change) to the page's slider showing V, beside the same change reaching the library's
// callback, which any program using the library waits for.
void CardEventToControls (benchmark::State& state)
{
    SimulatorFixture::Daemon daemon;
    juce::String ignored;
    auto pagePtr = CardPage::create<TamselHardware> (TimedCallback::library());
    auto& page = *pagePtr;
    if (!daemon.command ({"plug", "tamsel"}, ignored) ||
        !MessagePump::runUntil ([&] { return page.isEnabled(); }, 5000))
    {
        state.SkipWithError ("the card did not come");
        return;
    }
    MessagePump::flush (50);

    PairedSamples samples;
    MessageLoopWatch looking;
    int value = 5;
    for (auto _ : state)
    {
        value = value == 5 ? 15 : 5;
        TimedCallback::arm();
        const auto started = PairedSamples::Clock::now();
        daemon.command ({"set", "tamsel", "ui", "25", juce::String (value)}, ignored);
        const bool shown =
            looking.until ([&] { return static_cast<int> (page.getControls().strength->getValue()) == value; }, 5000);
        const double seconds = PairedSamples::secondsSince (started);
        const double library = TimedCallback::secondsTo (started);
        if (!shown || library < 0)
        {
            state.SkipWithError (shown ? "the library called back nothing" : "the slider did not follow the card");
            break;
        }
        state.SetIterationTime (seconds);
        samples.add (seconds, library);
    }
    samples.publish (state, looking.step());
}
BENCHMARK (CardEventToControls)->UseManualTime()->Iterations (101)->Unit (benchmark::kMillisecond);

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
    ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
    return BenchmarkMain::run (argc, argv, BenchmarkMain::Report::onStderr);
}
