// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Asked by the Korvo and Marrow pages when their card arrives: a driver that cannot be
// opened although the card plays under the driver's own name is held by another device,
// and the user may open the desktop's sound settings to disable that one.
class DriverHeldQuestion
{
public:
    // Asks only while the driver is closed and an endpoint under name1 (or the driver's
    // shared name) exists, and no such question is open; opens the sound settings when the
    // user agrees.
    static void askIfHeld (const juce::String& name1, const juce::String& name2);
};
