// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/BlockField.h"
#include "panels/bound/BoundControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The VerinPro card's sample-rate switch: "CD" and "DVD" standing for 0 and 1 in one byte.
// Switching makes the card leave the computer for a moment, so a click that turns a rate on
// asks first; refused, the click is undone and nothing is sent. A click on the rate already
// on keeps it on.
class SampleRateSwitch : public BoundControl, private juce::Button::Listener
{
public:
    SampleRateSwitch (juce::ToggleButton& cd, juce::ToggleButton& dvd, ByteBlock& block, BlockField field);
    ~SampleRateSwitch() override;

    void refresh() override;
    void setEnabled (bool enabled) override;

private:
    void buttonClicked (juce::Button* button) override;

    juce::ToggleButton& cd;
    juce::ToggleButton& dvd;
    ByteBlock& block;
    const BlockField field;
};
