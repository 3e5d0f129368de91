// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/bound/BoundRuleComboBox.h"

// Listens to the combo and delegates both directions to the page's two functions, holding no block
// itself. The combo must outlive this object, whose destructor still uses it.
BoundRuleComboBox::BoundRuleComboBox (juce::ComboBox& c, ShownItem shown, Chosen choose)
    : combo (c), shownItem (std::move (shown)), chosen (std::move (choose))
{
    combo.addListener (this);
}

BoundRuleComboBox::~BoundRuleComboBox()
{
    combo.removeListener (this);
}

void BoundRuleComboBox::refresh()
{
    const int item = shownItem();
    // Selecting 0 would clear the combo.
    if (item != 0)
        combo.setSelectedId (item, juce::dontSendNotification);
}

void BoundRuleComboBox::comboBoxChanged (juce::ComboBox*)
{
    const int item = combo.getSelectedId();
    if (item != 0)
        chosen (item);
}
