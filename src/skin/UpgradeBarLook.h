// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The firmware upgrade's progress bar: the framework's bar with its text in white over a
// dark shadow. The framework picks a text colour between the bar's dark empty colour and its
// blue fill, which vanishes on the fill: "升级完成！" and the error on a full bar could not
// be read.
class UpgradeBarLook : public juce::LookAndFeel_V3
{
public:
    void drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                          const juce::String& text) override;
};
