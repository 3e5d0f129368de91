// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A slider whose text is a fixed caption and its current value; the asked-for value is
// ignored, so the text box and pop-up always show where the slider stands.
class PrefixSlider : public juce::Slider
{
public:
    explicit PrefixSlider (juce::String textPrefix = {}) : prefix (std::move (textPrefix)) {}

    juce::String getTextFromValue (double) override;

    const juce::String& getPrefix() const { return prefix; }

    // The captions the pages give: the driver pages' ducking sliders and the card volumes.
    static juce::String settingCaption() { return juce::String::fromUTF8 ("当前设置"); }
    static juce::String volumeCaption() { return juce::String::fromUTF8 ("当前音量"); }

    // Shortest general form with up to six significant digits: 12.5, 3, -6.
    static juce::String formatValue (double value);

private:
    const juce::String prefix;
};
