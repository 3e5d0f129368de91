// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardFamilies.h"
#include "device/DriverClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class VerinSoftPanel;
class DuckingSoftPanel;

// The driver-settings page: one loopback-mixer sub-page per card family, of which the mode
// key picks the one on show. It also puts the driver's routing into a card mode's default.
class SoftPanel : public juce::Component
{
public:
    explicit SoftPanel (DriverRequests* requests);
    ~SoftPanel() override;

    // Shows the sub-page of the mode key ("Verin_MO", "Marrow_MO", ..., "OTHER"); "OFF"
    // hides them all.
    void setMode (const juce::String& key);

    // Lets the visible sub-page re-read its state from the driver.
    void refresh();

    // Writes the default routing matrix of the hardware mode (flag 1) or of the software
    // mode (flag 0) to the driver; its answer is not looked at. Asked while the driver is
    // away, it is written when the driver's channel opens.
    void resetRoutes (int flag);

private:
    std::array<juce::Component*, 4> pages() const; // in creation order
    juce::Component& pageFor (DriverSubPage subPage);
    juce::Component& pageForKey (const juce::String& key);

    DriverClient client;
    std::unique_ptr<VerinSoftPanel> verinPage;
    std::unique_ptr<DuckingSoftPanel> marrowPage;
    std::unique_ptr<DuckingSoftPanel> korvoPage;
    std::unique_ptr<DuckingSoftPanel> otherPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoftPanel)
};
