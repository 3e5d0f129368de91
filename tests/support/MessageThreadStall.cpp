// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MessageThreadStall.h"

#include <juce_events/juce_events.h>

#include <chrono>

// Shared by the prober thread, the posted probes and the owner, each holding it through a
// shared_ptr, so a probe that runs after the destructor still finds it. Every 2 ms the prober
// posts a probe if a window is open and none is outstanding. The probe records its delay if it is
// the longest so far.
struct MessageThreadStall::State
{
    std::atomic<bool> stopping{false};
    std::atomic<bool> outstanding{false};
    std::atomic<int> window{0}; // odd while open
    std::atomic<double> longest{0.0};
};

MessageThreadStall::MessageThreadStall() : state (std::make_shared<State>())
{
    prober = std::thread (
        [s = state]
        {
            while (!s->stopping)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
                const int window = s->window;
                if (window % 2 == 0 || s->outstanding.exchange (true))
                    continue;
                const auto posted = juce::Time::getMillisecondCounterHiRes();
                const bool queued = juce::MessageManager::callAsync (
                    [s, posted, window]
                    {
                        const auto late = juce::Time::getMillisecondCounterHiRes() - posted;
                        // The number must match, not just be odd: a probe posted in window 1 and
                        // run in window 3 also waited through the closed time between.
                        if (s->window == window && late > s->longest)
                            s->longest = late;
                        s->outstanding = false;
                    });
                // A refused message never runs, so the flag is cleared here or probing would stop
                // for good.
                if (!queued)
                    s->outstanding = false;
            }
        });
}

MessageThreadStall::~MessageThreadStall()
{
    state->stopping = true;
    prober.join();
}

void MessageThreadStall::open()
{
    if (state->window % 2 == 0)
        ++state->window;
}

void MessageThreadStall::close()
{
    if (state->window % 2 == 1)
        ++state->window;
}

double MessageThreadStall::longestMs() const
{
    return state->longest;
}

void MessageThreadStall::reset()
{
    state->longest = 0.0;
}
