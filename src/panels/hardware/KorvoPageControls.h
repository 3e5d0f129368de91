// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/mynewslider1.h"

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

    mynewslider1 microphone, monitor;
    juce::ComboBox mode;

private:
    std::vector<std::unique_ptr<juce::Label>> labels;
};
