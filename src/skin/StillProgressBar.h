// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Holds the value the bar reads; a base of the bar, so it exists before the bar reads it.
struct StillProgressValue
{
    double shown = 0.0;
};

// A progress bar that shows a finished or failed job full and still. The framework's bar
// treats 1.0 as "no known progress": some looks draw a moving pole for it, and the bar
// repaints itself about thirty times a second for as long as it shows it.
class StillProgressBar : private StillProgressValue, public juce::ProgressBar
{
public:
    StillProgressBar() : juce::ProgressBar (shown) {}

    // Values from 0 to 1; 1 and above are drawn as a full bar.
    void setValue (double value) { shown = juce::jlimit (0.0, fullyDrawn, value); }

    // Short of 1 by less than a pixel of any bar, so a full bar is drawn full but still.
    static constexpr double fullyDrawn = 0.99999;
};
