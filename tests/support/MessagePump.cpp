// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <memory>

// Everything here runs the JUCE dispatch loop on the calling thread, with runQueued() building on
// runUntil() by waiting for markers it posts itself.
bool MessagePump::runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}

void MessagePump::flush (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

bool MessagePump::runQueued (int rounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        // Shared with the posted marker, which may still run after a time-out has ended this call.
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        if (!runUntil ([done] { return *done; }, 10000))
            return false;
    }
    return true;
}
