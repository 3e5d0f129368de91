// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestsSettled.h"

#include <memory>

// Posts a marker request whose delivery sets a flag, then watches for it, relying on deliveries
// keeping the posting order.
bool requestsSettled (DriverRequests& requests, MessageLoopWatch& watch)
{
    // Shared, because after a timeout the delivery may still come and write to it.
    auto done = std::make_shared<bool> (false);
    DriverRequests::Request marker;
    marker.receiver = std::make_shared<const bool> (true);
    marker.work = [done] (DriverRequests::Link&) -> DriverRequests::Delivery { return [done] { *done = true; }; };
    requests.post (std::move (marker));
    return watch.until ([&done] { return *done; }, 5000);
}

bool requestsSettled (DriverRequests& requests)
{
    MessageLoopWatch watch;
    return requestsSettled (requests, watch);
}
