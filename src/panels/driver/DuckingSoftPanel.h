// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverRequests.h"
#include "panels/driver/DuckingSliders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Driver sub-page of the Marrow, Korvo and any other card: the ducking sliders in one
// column. The three pages are alike, so one class serves them all.
class DuckingSoftPanel : public juce::Component, public juce::Slider::Listener
{
public:
    explicit DuckingSoftPanel (DriverRequests* requests);

    // Takes the ducking values from the driver.
    void refresh();

    void sliderValueChanged (juce::Slider* slider) override;

private:
    DuckingSliders ducking;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DuckingSoftPanel)
};
