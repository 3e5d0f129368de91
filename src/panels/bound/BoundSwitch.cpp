// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/bound/BoundSwitch.h"

// Writes one of two numbers when the toggle is clicked and shows the stored one on refresh. With
// the values 1 and 0, a stored 5 shows on and stays 5 until a click.
BoundSwitch::BoundSwitch (juce::ToggleButton& t, ByteBlock& b, BlockField f, int on, int off)
    : toggle (t), block (b), field (f), onValue (on), offValue (off)
{
    toggle.addListener (this);
}

BoundSwitch::~BoundSwitch()
{
    toggle.removeListener (this);
}

void BoundSwitch::refresh()
{
    toggle.setToggleState (field.read (block) != offValue, juce::dontSendNotification);
}

void BoundSwitch::buttonClicked (juce::Button*)
{
    field.write (block, toggle.getToggleState() ? onValue : offValue);
}
