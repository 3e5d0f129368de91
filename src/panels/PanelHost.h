// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// What the pages may ask of the window that holds them. The main content implements it;
// pages reach it through the one instance, so they never depend on the application.
class PanelHost
{
public:
    virtual ~PanelHost() = default;

    // The program's host, or null while none exists (or in a test without one).
    static PanelHost* getInstance();
    static void setInstance (PanelHost* host);

    // A card page reports its card: present 1 with its description, or 0 with "default".
    // Posted, so the host takes it in order with the worker's news.
    virtual void postCardReport (int present, const juce::String& description) = 0;

    // The save-effect button of the VerinPro card.
    virtual void setSaveEffectButtonVisible (bool visible) = 0;

    // Whether the driver's control channel is open now; never waits for the driver.
    virtual bool isDriverOpen() const = 0;

    // Writes the driver's default routing: flag 1 the hardware mode's, 0 the software
    // mode's. Asked while the driver is away, it is written when the driver's channel opens.
    virtual void resetDriverRoutes (int flag) = 0;
};
