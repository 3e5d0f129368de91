// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardModel.h"
#include "device/HidCtrlLib.h"

#include <juce_events/juce_events.h>

// Which page receives the events of each card model's library. The libraries call back on
// threads of their own with nothing but the event code, so each model has a callback of
// its own that posts a "hid_callback" message to the page registered for that model.
// Posting and withdrawing share one lock: once withdraw() returns, no callback can post to
// that page any more, so a page withdraws first thing in its destructor.
class HidCallbackRegistry
{
public:
    // The page registered last for a model receives its events.
    static void registerPage (CardModel model, juce::MessageListener& page);

    // Withdraws the page if it is the one registered for the model.
    static void withdraw (CardModel model, juce::MessageListener& page);

    static bool isRegistered (CardModel model, const juce::MessageListener& page);

    // The function to hand to the model's library.
    static HidCtrlCallback callbackFor (CardModel model);

    // Posts the event to the model's page, or does nothing when none is registered.
    static void deliver (CardModel model, int8_t code);
};
