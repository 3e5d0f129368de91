// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverRequests.h"
#include "support/MessagePump.h"

#include <memory>

// Runs the message loop until every request posted so far to the driver's request thread
// has been sent and its reply delivered (a marker request queued last comes back last). A
// reply may post requests of its own (a refused setting asks for a refresh): later rounds
// wait for those; one round is enough where no reply asks for more.
inline bool settleRequests (DriverRequests& requests, int rounds = 3)
{
    for (int round = 0; round < rounds; ++round)
    {
        auto done = std::make_shared<bool> (false);
        DriverRequests::Request marker;
        marker.receiver = std::make_shared<const bool> (true);
        marker.work = [done] (DriverRequests::Link&) -> DriverRequests::Delivery { return [done] { *done = true; }; };
        requests.post (std::move (marker));
        if (!MessagePump::runUntil ([done] { return *done; }, 5000))
            return false;
    }
    return true;
}
