// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/BlockField.h"
#include "panels/bound/BoundControl.h"
#include "panels/bound/ValueMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A combo box bound to one field of a block: the mapping turns the selected item id into
// the stored number and back. A stored number that names no item leaves no selection.
class BoundComboBox : public BoundControl, private juce::ComboBox::Listener
{
public:
    BoundComboBox (juce::ComboBox& combo, ByteBlock& block, BlockField field,
                   ValueMapping mapping = ValueMapping::identity());
    ~BoundComboBox() override;

    void refresh() override;
    void setEnabled (bool enabled) override { combo.setEnabled (enabled); }

private:
    void comboBoxChanged (juce::ComboBox*) override;
    bool hasItem (int id) const;

    juce::ComboBox& combo;
    ByteBlock& block;
    const BlockField field;
    const ValueMapping mapping;
};
