// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/BoundControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A combo box whose items stand for a rule over a block rather than for one field (a mode
// kept in some bits, or in two bytes): the page says which item the block shows and what
// choosing an item does.
class BoundRuleComboBox : public BoundControl, private juce::ComboBox::Listener
{
public:
    // The item the block shows; 0 keeps the selection as it is.
    using ShownItem = std::function<int()>;
    // The user chose an item (never 0).
    using Chosen = std::function<void (int item)>;

    BoundRuleComboBox (juce::ComboBox& combo, ShownItem shownItem, Chosen chosen);
    ~BoundRuleComboBox() override;

    void refresh() override;
    void setEnabled (bool enabled) override { combo.setEnabled (enabled); }

private:
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& combo;
    const ShownItem shownItem;
    const Chosen chosen;
};
