// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
#include <vector>

// The sends that follow one change of a page's controls: each block of a fixed order is
// compared with what the card last had, and the changed ones are sent in that order with a
// pause between two sends. The pauses run on a timer, so the message thread never waits;
// a pass that starts while another still pauses queues behind it.
class SendPass : private juce::Timer
{
public:
    using Send = std::function<void()>;
    // One block of an order: keeps its change and returns the send of it, or an empty
    // function when the block is as the card has it.
    using Part = std::function<Send()>;

    static constexpr int defaultPauseMs = 100;

    explicit SendPass (int pauseMs = defaultPauseMs) : pause (pauseMs) {}
    ~SendPass() override { stopTimer(); }

    // Compares the parts now, in order, and sends the changed ones: the first at once (unless
    // an earlier pass is still sending), each next one a pause after the one before.
    void run (const std::vector<Part>& order);

    // Drops the sends still waiting (the card went away).
    void cancel();

    bool isIdle() const { return queue.empty(); }

private:
    struct Waiting
    {
        bool pauseFirst;
        Send send;
    };

    void sendDue();
    void timerCallback() override;

    const int pause;
    std::deque<Waiting> queue;
};
