// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/bound/BoundComboBox.h"

// Registers for the combo's changes and passes them through the mapping into the field; refresh
// goes the other way without notifying. The combo and block are held by reference and must outlive
// this object.
BoundComboBox::BoundComboBox (juce::ComboBox& c, ByteBlock& b, BlockField f, ValueMapping m)
    : combo (c), block (b), field (f), mapping (std::move (m))
{
    combo.addListener (this);
}

BoundComboBox::~BoundComboBox()
{
    combo.removeListener (this);
}

bool BoundComboBox::hasItem (int id) const
{
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (combo.getItemId (i) == id)
            return true;
    return false;
}

void BoundComboBox::refresh()
{
    const int id = static_cast<int> (mapping.toControl (field.read (block)));
    // Id 0 is JUCE's "nothing selected", so an unknown number clears the selection.
    combo.setSelectedId (hasItem (id) ? id : 0, juce::dontSendNotification);
}

void BoundComboBox::comboBoxChanged (juce::ComboBox*)
{
    const int id = combo.getSelectedId();
    if (id != 0)
        field.write (block, mapping.toStored (id));
}
