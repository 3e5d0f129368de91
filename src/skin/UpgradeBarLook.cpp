// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/UpgradeBarLook.h"

// Has the framework draw the bar with an empty text, then draws the real text itself, so its
// colours don't depend on the bar's.
void UpgradeBarLook::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                                      const juce::String& text)
{
    juce::LookAndFeel_V3::drawProgressBar (g, bar, width, height, progress, {});
    if (text.isEmpty())
        return;
    // The size the framework gives the text.
    g.setFont (static_cast<float> (height) * 0.6f);
    // The shadow comes first, one pixel right and down, so the white text lies over it.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawText (text, 1, 1, width, height, juce::Justification::centred, false);
    g.setColour (juce::Colours::white);
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
}
