// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmware/FirmwareUpgrade.h"
#include "skin/CardButtonLook.h"
#include "skin/ToggleLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

// The controls of a Tamsel or Verin page with their places and looks, on two tabs: the
// normal tab (strength, charging, sample rate, custom effects, upgrade) and the advanced
// tab (the seven coefficients of the user block).
class StandardPageControls
{
public:
    static constexpr size_t coefficientCount = 7;

    StandardPageControls (int customButtonCount, std::unique_ptr<juce::Slider> strengthSlider,
                          FirmwareUpgrade& firmware);

    // Adds every control to the page, the advanced tab's hidden.
    void attach (juce::Component& page);

    // Shows the controls of one tab and hides those of the other.
    void showTab (bool normal);

    // Looks first: the controls below use them.
    ToggleLook tabLook, switchLook;
    CardButtonLook effectLook;

    juce::ToggleButton normalTab, advancedTab;
    std::unique_ptr<juce::Slider> strength;
    juce::ToggleButton chargingOff, chargingOn;
    juce::ToggleButton cd, dvd, cdDvd;
    std::vector<std::unique_ptr<juce::TextButton>> customButtons;
    std::array<juce::ComboBox, coefficientCount> coefficients;

private:
    void buildNormalTab (int customButtonCount);
    void buildAdvancedTab();
    juce::Label& addLabel (const char* text, juce::Rectangle<int> bounds, bool normalTab);

    FirmwareUpgrade& firmware;
    std::vector<std::unique_ptr<juce::Label>> labels;
    std::vector<juce::Component*> normalControls, advancedControls;
};
