// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Holds the value the bar reads; a base of the bar, so it exists before the bar reads it.
struct StillProgressValue
{
    double shown = 0.0;
};

// A progress bar that shows a finished or failed job full and still, and that runs no timer
// while it stands still. The framework's bar treats 1.0 as "no known progress": some looks
// draw a moving pole for it; and it looks at its value about thirty times a second for as
// long as it is on screen, also when nothing moves. This bar glides to a higher value as the
// framework's does (at the same pace and tick) and stops its timer when the value is reached.
class StillProgressBar : private StillProgressValue, public juce::ProgressBar
{
public:
    StillProgressBar();
    ~StillProgressBar() override;

    // Values from 0 to 1; 1 and above are drawn as a full bar.
    void setValue (double value);
    // Takes the place of the framework's: the bar repaints with the new text.
    void setTextToDisplay (const juce::String& text);

    // Short of 1 by less than a pixel of any bar, so a full bar is drawn full but still.
    static constexpr double fullyDrawn = 0.99999;

    // The value drawn now, on its way to the value set.
    double drawnValue() const { return drawn; }
    bool isGliding() const { return glide.isTimerRunning(); }

protected:
    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;

private:
    class Glide : public juce::Timer
    {
    public:
        explicit Glide (StillProgressBar& b) : bar (b) {}
        void timerCallback() override { bar.step(); }

    private:
        StillProgressBar& bar;
    };

    void step();

    static constexpr int tickMs = 30;
    static constexpr double unitsPerMs = 0.0008;

    double drawn = 0.0;
    juce::String text;
    bool percentage = true;
    juce::uint32 lastStep = 0; // the last tick of the framework's bar in its place
    juce::uint32 shownAt = 0;
    Glide glide{*this};
};
