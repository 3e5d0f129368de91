// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Waits in the message loop as the program does, asleep on the loop's descriptors until a
// message comes, and looks at the condition after every message. (The framework's
// runDispatchLoopUntil sleeps a whole millisecond whenever nothing is pending, and the test
// pump sleeps in slices: either would add up to that much to every figure.) A figure read
// this way is late by at most one look: the longest look is the instrument's step.
class MessageLoopWatch
{
public:
    // True once `condition` holds; false when it still does not after `timeoutMs`.
    bool until (const std::function<bool()>& condition, int timeoutMs);

    // The longest look at a condition so far, in seconds.
    double step() const { return longestLook; }

private:
    double longestLook = 0;
};
