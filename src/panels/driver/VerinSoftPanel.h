// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverClient.h"
#include "panels/driver/DuckingSliders.h"
#include "routing/RouteMatrix.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// Driver sub-page of the Verin, VerinP and Tamsel cards: the ducking sliders in one row
// and eight switches, each connecting a fixed stereo pair of the driver's routing matrix.
class VerinSoftPanel : public juce::Component, public juce::ComboBox::Listener, public juce::Slider::Listener
{
public:
    static constexpr size_t switchCount = 8;

    // The two cells of one switch, as (destination row, source column) pairs.
    struct RoutePair
    {
        const char* caption;
        int row0, column0, row1, column1;

        int cell0() const { return column0 + RouteMatrix::side * row0; }
        int cell1() const { return column1 + RouteMatrix::side * row1; }
    };
    static const std::array<RoutePair, switchCount> routePairs;

    explicit VerinSoftPanel (DriverRequests* requests);
    ~VerinSoftPanel() override;

    // Takes the ducking values and the switches from the driver; writes nothing. A switch
    // whose pair is half set shows off and its set cell stays as it is.
    void refresh();

    void sliderValueChanged (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // Item ids of a switch.
    static constexpr int itemOff = 1;
    static constexpr int itemOn = 2;

private:
    void buildSwitches();
    void refreshSwitches();
    void showSwitches (const RouteMatrix& matrix, const std::array<unsigned, switchCount>& asked);
    void sendSwitch (size_t index);

    DriverClient client;
    DuckingSliders ducking;
    std::array<unsigned, switchCount> switchMoves{}; // the user's changes of each switch so far
    std::array<juce::Label, switchCount> switchCaptions;
    std::array<juce::ComboBox, switchCount> switches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerinSoftPanel)
};
