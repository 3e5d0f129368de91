// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Progress bars that stand still: the part done is filled, a bar at its end (1.0 or more)
// is drawn full instead of the framework's endlessly moving stripes, and the bar's text
// stays readable over both the filled and the empty part.
class SteadyProgressLook : public juce::LookAndFeel_V3
{
public:
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& text) override;

    // The same drawing, for looks that draw progress bars among other things.
    static void draw (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                      const juce::String& text);
};
