// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverRequests.h"

// Whether every request posted so far to the driver's request thread has been sent and its
// reply delivered on this (the message) thread, within 5 s. Unlike the tests' pump, which
// runs the loop in 2 ms slices, messages are dispatched one at a time and the wait ends with
// the marker's own delivery: fine enough to time a poll of a few tens of microseconds.
bool requestsSettled (DriverRequests& requests);
