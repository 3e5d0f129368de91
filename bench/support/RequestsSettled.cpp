// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestsSettled.h"

#include <juce_events/juce_events.h>

#include <memory>

bool requestsSettled (DriverRequests& requests)
{
    auto done = std::make_shared<bool> (false);
    DriverRequests::Request marker;
    marker.receiver = std::make_shared<const bool> (true);
    marker.work = [done] (DriverRequests::Link&) -> DriverRequests::Delivery { return [done] { *done = true; }; };
    requests.post (std::move (marker));

    // A dispatch waits for the next message: one is posted at the bound, so a reply that
    // never comes ends the wait instead of blocking it.
    auto timedOut = std::make_shared<bool> (false);
    juce::Timer::callAfterDelay (5000, [timedOut] { *timedOut = true; });
    auto& messages = *juce::MessageManager::getInstance();
    while (!*done && !*timedOut)
        messages.runDispatchLoopUntil (0);
    return *done;
}
