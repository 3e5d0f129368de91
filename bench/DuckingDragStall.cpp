// SPDX-License-Identifier: GPL-3.0-or-later
// The longest time the message thread is kept busy while a ducking slider is dragged over
// twenty steps, against the simulator's driver answering 0, 50 or 240 ms late. The panel
// posts each step to the driver's request thread; the reference sends each step at once
// on the message thread through the channel, as the panel did before it had that thread
// (with a worker polling the status ten times a second on the same channel). Each
// iteration is one drag of each, one after the other; the counters are the median and the
// worst of the iterations' longest stalls. Reports only.
#include "BenchmarkMain.h"
#include "device/DriverChannel.h"
#include "device/DriverRequests.h"
#include "device/DriverStatus.h"
#include "panels/driver/DuckingSoftPanel.h"
#include "platform/SocketDriverDevices.h"
#include "support/MessagePump.h"
#include "support/MessageThreadStall.h"
#include "support/SettleRequests.h"
#include "support/SimulatorFixture.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr int steps = 20;
constexpr int stepMs = 30; // a hand's pace: the loop runs this long between two moves

// Hears the request thread's news, so that it polls the status as in the panel.
struct NewsSink : juce::MessageListener
{
    void handleMessage (const juce::Message&) override {}
};

// One drag: `move` makes one step; the message loop runs between steps with the stall
// meter open. The longest of a step's own time and a message's wait.
template <typename Move> double drag (MessageThreadStall& stall, Move&& move)
{
    stall.reset();
    double longest = 0;
    for (int step = 1; step <= steps; ++step)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        move (step * 100 / steps);
        longest = std::max (longest, juce::Time::getMillisecondCounterHiRes() - started);
        stall.open();
        MessagePump::flush (stepMs);
        stall.close();
    }
    return std::max (longest, stall.longestMs());
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The panel before the request thread: a worker polls the status on the channel while the
// message thread sends each slider step itself.
class SynchronousReference
{
public:
    explicit SynchronousReference (DriverChannel& c) : channel (c)
    {
        poller = std::thread (
            [this]
            {
                while (!stopping)
                {
                    std::this_thread::sleep_for (std::chrono::milliseconds (100));
                    DriverChannel::ParamBlock reply{};
                    channel.paramRequest (DriverStatus::request(), reply);
                }
            });
    }
    ~SynchronousReference()
    {
        stopping = true;
        poller.join();
    }

    void send (uint32_t speed)
    {
        DriverChannel::ParamBlock reply{};
        channel.paramRequest (DriverChannel::makeParam (3, 15, {speed, 50, 30}), reply);
    }

private:
    DriverChannel& channel;
    std::atomic<bool> stopping{false};
    std::thread poller;
};

void DuckingDragStall (benchmark::State& state)
{
    const int delayMs = static_cast<int> (state.range (0));
    SimulatorFixture::Daemon daemon;
    juce::String ignored;
    daemon.command ({"state"}, ignored); // answered once the driver is published
    daemon.command ({"set", "driver", "version", "118"}, ignored);
    daemon.command ({"set", "driver", "ducking", "1"}, ignored);

    NewsSink news;
    DriverRequests requests (std::make_unique<SocketDriverDevices>(), &news);
    DriverChannel channel (std::make_unique<SocketDriverDevices>());
    if (!requests.openNow() || !channel.open())
    {
        state.SkipWithError ("no simulator");
        return;
    }
    requests.start();
    auto page = std::make_unique<DuckingSoftPanel> (&requests);
    auto& speed = *dynamic_cast<juce::Slider*> (page->findChildWithID ("speedSlider"));
    daemon.command ({"driver", "delay", juce::String (delayMs)}, ignored);
    MessageThreadStall stall;

    std::vector<double> panel, reference;
    for (auto _ : state)
    {
        panel.push_back (drag (stall, [&] (int value) { speed.setValue (value, juce::sendNotificationSync); }));
        // The driver catches up before the reference runs.
        if (!settleRequests (requests))
        {
            state.SkipWithError ("the driver did not catch up");
            break;
        }
        speed.setValue (0, juce::dontSendNotification);
        SynchronousReference before (channel);
        reference.push_back (drag (stall, [&] (int value) { before.send (static_cast<uint32_t> (value)); }));
        state.SetIterationTime (panel.back() / 1000.0);
    }
    state.counters["panel_median_ms"] = median (panel);
    state.counters["panel_worst_ms"] = panel.empty() ? 0 : *std::max_element (panel.begin(), panel.end());
    state.counters["reference_median_ms"] = median (reference);
    state.counters["reference_worst_ms"] =
        reference.empty() ? 0 : *std::max_element (reference.begin(), reference.end());
    daemon.command ({"driver", "delay", "0"}, ignored);
}
BENCHMARK (DuckingDragStall)
    ->Arg (0)
    ->Arg (50)
    ->Arg (240)
    ->UseManualTime()
    ->Iterations (7)
    ->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return BenchmarkMain::run (argc, argv, BenchmarkMain::Report::onStdout);
}
