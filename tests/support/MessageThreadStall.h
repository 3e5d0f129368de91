// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <thread>

// Measures how long the message thread stays busy: a helper thread posts a probe message,
// one at a time, and notes how late it runs. Only probes posted and run inside one window
// (between open() and close(), while the caller runs the message loop) count, so the time
// the caller spends outside the loop is never taken for the message thread's.
class MessageThreadStall
{
public:
    MessageThreadStall();
    ~MessageThreadStall();

    void open();
    void close();

    // The longest wait of a probe so far, in milliseconds; reset() starts again.
    double longestMs() const;
    void reset();

    struct State;

private:
    std::shared_ptr<State> state;
    std::thread prober;
};
