// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/PrefixSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The controls of the Korvo page with their places: the two volumes and the working mode
// with its note on the routing.
class KorvoPageControls
{
public:
    KorvoPageControls();

    void attach (juce::Component& page);

    PrefixSlider microphone{PrefixSlider::volumeCaption()}, monitor{PrefixSlider::volumeCaption()};
    juce::ComboBox mode;

private:
    std::vector<std::unique_ptr<juce::Label>> labels;
};
