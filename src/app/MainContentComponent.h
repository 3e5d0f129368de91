// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The whole client area of the main window; draws the page background.
class MainContentComponent : public juce::Component
{
public:
    MainContentComponent();
    void paint (juce::Graphics&) override;
};
