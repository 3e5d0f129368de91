// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/BlockField.h"
#include "panels/bound/BoundControl.h"
#include "panels/hardware/ToggleGroup.h"

// Toggles standing for the values of one field, of which a click never leaves all off (the
// rule of ToggleGroup). A stored number shows the member with the greatest value not above
// it, so a card's out-of-range number still shows its nearest choice.
class BoundToggleGroup : public BoundControl, private juce::Button::Listener
{
public:
    BoundToggleGroup (ByteBlock& block, BlockField field);
    ~BoundToggleGroup() override;

    void add (juce::ToggleButton& toggle, int value);

    void refresh() override;
    void setEnabled (bool enabled) override { group.setEnabled (enabled); }

private:
    void buttonClicked (juce::Button* button) override;

    ByteBlock& block;
    const BlockField field;
    ToggleGroup group;
    std::vector<std::pair<juce::ToggleButton*, int>> members;
};
