// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageLoopWatch.h"

#include "PairedSamples.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace juce
{
// The framework's own step of the message loop: dispatches one pending message or, with
// nothing pending and `returnIfNoPendingMessages` false, waits asleep until one comes.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Wakes the loop when the time is up, as the loop sleeps until a message comes.
struct Deadline : juce::Timer
{
    explicit Deadline (int ms) { startTimer (ms); }
    ~Deadline() override { stopTimer(); }
    void timerCallback() override
    {
        passed = true;
        stopTimer();
    }
    bool passed = false;
};
} // namespace

bool MessageLoopWatch::until (const std::function<bool()>& condition, int timeoutMs)
{
    const Deadline deadline (timeoutMs);
    for (;;)
    {
        const auto before = PairedSamples::Clock::now();
        const bool held = condition();
        longestLook = std::max (longestLook, PairedSamples::secondsSince (before));
        if (held)
            return true;
        if (deadline.passed)
            return false;
        juce::dispatchNextMessageOnSystemQueue (false);
    }
}
