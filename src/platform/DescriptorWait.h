// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// Waits until a descriptor is ready for `events` (poll's POLLIN, POLLOUT) or the deadline
// passes; false at the deadline or on an error. The time left is counted from the deadline
// each time round, so signals interrupting the wait cannot stretch it.
namespace DescriptorWait
{
using Deadline = std::chrono::steady_clock::time_point;

Deadline after (int timeoutMs);
bool ready (int fd, short events, Deadline deadline);
} // namespace DescriptorWait
