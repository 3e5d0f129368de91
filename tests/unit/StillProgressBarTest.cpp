// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/StillProgressBar.h"
#include "skin/PanelLook.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour background (0xff142945);

juce::Image snapshot (juce::Component& bar)
{
    return bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The panel's look draws a moving pole for a bar at its end value; a finished or failed
// job must look finished: the bar full to its right end, and the same from frame to frame.
TEST (StillProgressBar, AFinishedBarIsDrawnFullAndStill)
{
    PanelLook look;
    StillProgressBar bar;
    bar.setLookAndFeel (&look);
    bar.setColour (juce::ProgressBar::backgroundColourId, background);
    bar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xff579fe8));
    bar.setTextToDisplay ("done");
    bar.setBounds (0, 0, 300, 26);
    bar.setVisible (true);

    bar.setValue (1.0);
    // The fill reaches the bar's right end (the text sits in the middle, away from it).
    const auto fullAtRightEnd = [&bar] { return snapshot (bar).getPixelAt (292, 13) != background; };
    ASSERT_TRUE (MessagePump::runUntil (fullAtRightEnd));

    const auto first = snapshot (bar);
    MessagePump::flush (120); // several of the bar's own frames
    EXPECT_TRUE (sameImage (first, snapshot (bar)));
    EXPECT_FALSE (bar.isGliding()) << "a still bar runs no timer";
    bar.setLookAndFeel (nullptr);
}

// A bar on show glides up to a new value as the framework's bar does and then stops its
// timer; a lower value, a bar shown for the first time and a hidden bar move no timer on.
TEST (StillProgressBar, GlidesUpThenStandsStill)
{
    StillProgressBar bar;
    bar.setBounds (0, 0, 300, 26);
    EXPECT_FALSE (bar.isGliding());
    bar.setValue (0.5);
    EXPECT_FALSE (bar.isGliding()) << "hidden";

    bar.setVisible (true);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return !bar.isGliding(); }));
    EXPECT_EQ (bar.drawnValue(), 0.5) << "first shown: there at the first tick";

    MessagePump::flush (40);
    bar.setValue (0.9);
    ASSERT_TRUE (bar.isGliding());
    ASSERT_TRUE (MessagePump::runUntil ([&] { return bar.drawnValue() > 0.5; }));
    EXPECT_LT (bar.drawnValue(), 0.9) << "on its way, not there at once";
    ASSERT_TRUE (MessagePump::runUntil ([&] { return !bar.isGliding(); }));
    EXPECT_EQ (bar.drawnValue(), 0.9);

    bar.setValue (0.1);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return !bar.isGliding(); }));
    EXPECT_EQ (bar.drawnValue(), 0.1);

    bar.setValue (0.6);
    bar.setVisible (false);
    EXPECT_FALSE (bar.isGliding());
}
} // namespace
