// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverChannel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The bar under the page buttons that sets the driver's sample rate, buffer, latency and
// ducking. Its controls are not built yet: for now it is an empty bar of its final size.
class RatePanel : public juce::Component
{
public:
    explicit RatePanel (DriverChannel* channel);

    // Re-reads the driver's rate list and current values; the bar has no controls to fill yet.
    void refresh();

private:
    DriverChannel* const channel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RatePanel)
};
