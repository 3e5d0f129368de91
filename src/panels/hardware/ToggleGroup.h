// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Toggles that stand for the values of one byte, of which a click never leaves all off:
// a toggle clicked on turns the others off; a toggle clicked off is turned on again.
class ToggleGroup
{
public:
    void add (juce::ToggleButton& toggle, uint8_t value);

    bool contains (const juce::Button* button) const;

    // Applies the rule to a clicked member; the value to store when the click chose it,
    // nothing when the click only undid itself.
    std::optional<uint8_t> clicked (juce::Button& button);

    // Shows the member on and the others off, without notifications.
    void showOn (juce::Button& button);

    void setEnabled (bool enabled);

private:
    std::vector<std::pair<juce::ToggleButton*, uint8_t>> members;
};
