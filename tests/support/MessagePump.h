// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Runs the message loop of the test thread.
namespace MessagePump
{
// Dispatches messages until the condition holds or the time-out passes; true if it held.
bool runUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

// Dispatches whatever is queued now and for a short while after.
void flush (int ms = 20);

// Dispatches every message posted on this process so far, and what their handlers post in
// turn for `rounds` rounds (a marker queued last comes back last); false if a marker did not
// come back within the bound.
bool runQueued (int rounds = 3);
} // namespace MessagePump
