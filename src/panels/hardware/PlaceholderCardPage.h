// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardModel.h"
#include "device/HidCtrlLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A model page whose controls are not built yet: it binds its model's library and receives
// the library's events like every page, so the library is loaded and the events have a
// receiver, but it shows nothing and leaves the card alone.
class PlaceholderCardPage : public juce::Component, public juce::MessageListener
{
public:
    PlaceholderCardPage (CardModel model, HidCtrlLibrary library);
    ~PlaceholderCardPage() override;

    void handleMessage (const juce::Message& message) override;

    const HidCtrlLibrary& getLibrary() const { return library; }

private:
    const CardModel model;
    const HidCtrlLibrary library;

    JUCE_DECLARE_NON_COPYABLE (PlaceholderCardPage)
};
