// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmware/FirmwareUpgrade.h"
#include "skin/PrefixSlider.h"
#include "skin/ToggleLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The controls of the Marrow page with their places and looks, on one view: the volumes,
// six on/off pairs, noise reduction, the working mode with its note on the routing, and the
// firmware upgrade.
class MarrowPageControls
{
public:
    explicit MarrowPageControls (FirmwareUpgrade& firmware);

    void attach (juce::Component& page);

    // The look first: the switches below use it.
    ToggleLook switchLook;

    PrefixSlider microphone{PrefixSlider::volumeCaption()}, monitor{PrefixSlider::volumeCaption()};
    juce::ToggleButton channelsTwo, channelsFour;
    juce::ToggleButton phantomOff, phantomOn;
    juce::ToggleButton powerAuto, powerAlwaysOn;
    juce::ToggleButton promptOff, promptOn;
    juce::ToggleButton bluetoothOff, bluetoothOn;
    juce::ToggleButton chargingOff, chargingOn;
    juce::ComboBox noise, mode;

private:
    void buildSwitches();
    void placeFirmware();

    FirmwareUpgrade& firmware;
    std::vector<std::unique_ptr<juce::Label>> labels;
};
