// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MessageLoopWatch.h"
#include "device/DriverRequests.h"

// Whether every request posted so far to the driver's request thread has been sent and its
// reply delivered on this (the message) thread, within 5 s. The message loop waits asleep
// until the next message and the wait ends with the marker's own delivery: fine enough to
// time a poll of a few tens of microseconds. `watch` keeps the longest look.
bool requestsSettled (DriverRequests& requests, MessageLoopWatch& watch);
bool requestsSettled (DriverRequests& requests);
