// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/BlockField.h"
#include "panels/bound/BoundControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One on/off toggle bound to a field: on stores onValue, off stores offValue; any stored
// number other than offValue shows it on.
class BoundSwitch : public BoundControl, private juce::Button::Listener
{
public:
    BoundSwitch (juce::ToggleButton& toggle, ByteBlock& block, BlockField field, int onValue = 1, int offValue = 0);
    ~BoundSwitch() override;

    void refresh() override;
    void setEnabled (bool enabled) override { toggle.setEnabled (enabled); }

private:
    void buttonClicked (juce::Button*) override;

    juce::ToggleButton& toggle;
    ByteBlock& block;
    const BlockField field;
    const int onValue, offValue;
};
