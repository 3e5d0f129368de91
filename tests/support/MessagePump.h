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
} // namespace MessagePump
