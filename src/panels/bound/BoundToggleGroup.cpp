// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/bound/BoundToggleGroup.h"

// Keeps toggles paired with the numbers they stand for, writing the clicked one's number and
// lighting the closest match on refresh.
BoundToggleGroup::BoundToggleGroup (ByteBlock& b, BlockField f) : block (b), field (f) {}

BoundToggleGroup::~BoundToggleGroup()
{
    for (const auto& member : members)
        member.first->removeListener (this);
}

void BoundToggleGroup::add (juce::ToggleButton& toggle, int value)
{
    members.emplace_back (&toggle, value);
    group.add (toggle, static_cast<uint8_t> (value));
    toggle.addListener (this);
}

void BoundToggleGroup::refresh()
{
    const int stored = field.read (block);
    juce::ToggleButton* shown = nullptr;
    int shownValue = 0;
    // With members 0, 1 and 2, a stored 7 picks 2. The order of adding doesn't matter, and a
    // number below every member leaves the toggles as they are.
    for (const auto& [toggle, value] : members)
        if (value <= stored && (shown == nullptr || value > shownValue))
        {
            shown = toggle;
            shownValue = value;
        }
    if (shown != nullptr)
        group.showOn (*shown);
}

void BoundToggleGroup::buttonClicked (juce::Button* button)
{
    // An empty result means there is no choice to store.
    if (!group.clicked (*button).has_value())
        return;
    for (const auto& [toggle, value] : members)
        if (toggle == button)
            field.write (block, value);
}
