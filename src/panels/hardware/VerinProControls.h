// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/VersionState.h"
#include "skin/CardButtonLook.h"
#include "skin/ToggleLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

// The controls of the VerinPro page with their places and looks, on two tabs: the general
// tab (sample rate, charging, AI channel, custom keys, and the effect list, scenes and
// upgrade that the page adds) and the advanced tab (the user block's coefficients and
// noise-reduction choice). Which of them show follows the tab and the card's versions.
class VerinProControls
{
public:
    static constexpr size_t coefficientCount = 8;
    static constexpr size_t practiceCoefficient = 7; // shown from software 1.1.5 on

    enum class Tab
    {
        general,
        advanced
    };

    VerinProControls();
    ~VerinProControls();

    // Adds a control of the general tab that another part of the page owns; `upgrade`
    // marks the controls a phone-interface card keeps.
    void addGeneral (juce::Component& control, bool upgrade = false);

    // Adds every control to the page, the advanced tab's and the phone label hidden.
    void attach (juce::Component& page);

    // Shows the tab's controls that the card's versions allow and hides all others.
    void showTab (Tab tab, const VersionState& versions);
    // A phone-interface card: only the upgrade controls and the phone label.
    void showPhoneMode();
    void setTabsVisible (bool visible);

    // Looks first: the controls below use them.
    ToggleLook tabLook, switchLook;
    CardButtonLook keyLook;

    juce::ToggleButton generalTab, advancedTab;
    juce::ToggleButton cd, dvd;
    juce::ToggleButton chargingOn, chargingOff;
    juce::ComboBox aiChannel;
    std::array<juce::TextButton, 6> customKeys;
    std::array<juce::ComboBox, coefficientCount> coefficients;
    juce::ComboBox enhancedNoise;
    juce::Label phoneLabel;

private:
    void buildGeneralTab();
    void buildAdvancedTab();
    juce::Label& addLabel (const char* text, juce::Rectangle<int> bounds, std::vector<juce::Component*>& group);

    std::vector<std::unique_ptr<juce::Label>> labels;
    std::vector<juce::Component*> generalControls, advancedControls, upgradeControls;
    // The advanced controls that the software version may hide, with their labels.
    std::vector<juce::Component*> practiceControls, noiseControls;
};
