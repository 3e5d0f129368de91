// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/ToggleGroup.h"

// Holds pointers to toggles owned elsewhere, each paired with its byte value, so the toggles must
// outlive their use here. A click arrives after the button has flipped itself; clicked() either
// flips it back or lets showOn() turn the others off, without notifications, so no handler runs
// again.
void ToggleGroup::add (juce::ToggleButton& toggle, uint8_t value)
{
    members.emplace_back (&toggle, value);
}

bool ToggleGroup::contains (const juce::Button* button) const
{
    for (const auto& member : members)
        if (member.first == button)
            return true;
    return false;
}

std::optional<uint8_t> ToggleGroup::clicked (juce::Button& button)
{
    if (!button.getToggleState())
    {
        button.setToggleState (true, juce::dontSendNotification);
        return std::nullopt;
    }
    for (const auto& [toggle, value] : members)
        if (toggle == &button)
        {
            showOn (button);
            return value;
        }
    return std::nullopt;
}

void ToggleGroup::showOn (juce::Button& button)
{
    for (const auto& member : members)
        member.first->setToggleState (member.first == &button, juce::dontSendNotification);
}

void ToggleGroup::setEnabled (bool enabled)
{
    for (const auto& member : members)
        member.first->setEnabled (enabled);
}
