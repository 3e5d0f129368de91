// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverChannel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The driver-settings page: one loopback-mixer sub-page per card family, of which the mode
// key picks the one on show. The sub-pages are empty components until they are built.
class SoftPanel : public juce::Component
{
public:
    explicit SoftPanel (DriverChannel* channel);

    // Shows the sub-page of the mode key ("Verin_MO", "Marrow_MO", ..., "OTHER", "OFF").
    void setMode (const juce::String& key);

    // Lets the visible sub-page re-read its state from the driver.
    void refresh();

    // Writes the default routing matrix of the hardware mode (flag 1) or of the software
    // mode (flag 0) to the driver; its answer is not looked at.
    void resetRoutes (int flag);

private:
    DriverChannel* const channel;
    juce::Component verinPage, marrowPage, korvoPage, otherPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoftPanel)
};
