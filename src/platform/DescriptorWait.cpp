// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DescriptorWait.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

DescriptorWait::Deadline DescriptorWait::after (int timeoutMs)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds (std::max (timeoutMs, 0));
}

bool DescriptorWait::ready (int fd, short events, Deadline deadline)
{
    pollfd entry{fd, events, 0};
    for (;;)
    {
        // Rounded up, so that a wait of less than a millisecond is not a busy loop.
        const auto left = std::chrono::ceil<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        const int result = ::poll (&entry, 1, static_cast<int> (left.count()));
        if (result < 0 && errno == EINTR)
            continue;
        return result > 0;
    }
}
