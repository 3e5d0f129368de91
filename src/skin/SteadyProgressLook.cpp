// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/SteadyProgressLook.h"

#include "skin/Skin.h"

void SteadyProgressLook::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                          double progress, const juce::String& text)
{
    draw (g, bar, width, height, progress, text);
}

void SteadyProgressLook::draw (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                               const juce::String& text)
{
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);
    g.fillAll (background);

    // Values outside 0..1 (a finished job reports more than its scale) are clamped.
    const double done = juce::jlimit (0.0, 1.0, progress);
    const auto filled = static_cast<float> (done * (width - 2.0));
    if (filled > 0.0f)
        juce::LookAndFeel_V2::drawGlassLozenge (g, 1.0f, 1.0f, filled, static_cast<float> (height - 2), foreground,
                                                0.5f, 0.0f, true, true, true, true);

    if (text.isEmpty())
        return;
    // Black or white, whichever stands out from both colours the text may lie on.
    const float brightness = (background.getPerceivedBrightness() + foreground.getPerceivedBrightness()) / 2.0f;
    g.setColour (brightness > 0.5f ? juce::Colour (0xff101010) : juce::Colours::white);
    // The Song face has the Chinese glyphs of the bars' texts wherever the bar is drawn.
    g.setFont (juce::Font (Skin::songTypefaceName, static_cast<float> (height) * 0.6f, juce::Font::plain));
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
}
