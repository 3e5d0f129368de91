// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/HidCtrlLibrary.h"
#include "device/MessageCodes.h"

#include <juce_core/juce_core.h>

// The texts of a card's device info block (GBK in the block), and the description the main
// window shows for the card.
struct DeviceInfoTexts
{
    juce::String model{Sentinel::noCardModel};
    juce::String softwareVersion;
    juce::String hardwareVersion;

    static DeviceInfoTexts from (const HidCtrlLibrary::DeviceInfo& info);

    // "声卡版本:硬件版本(1.0.0),软件版本(1.2.0),型号(Tamsel)"
    juce::String description() const;
};
