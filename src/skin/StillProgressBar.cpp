// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/StillProgressBar.h"

StillProgressBar::StillProgressBar() : juce::ProgressBar (shown) {}

StillProgressBar::~StillProgressBar()
{
    glide.stopTimer();
}

void StillProgressBar::setValue (double value)
{
    shown = juce::jlimit (0.0, fullyDrawn, value);
    if (drawn == shown || !isVisible() || glide.isTimerRunning())
        return;
    // The framework's bar, ticking since it was shown, last ticked just now; one that has
    // not ticked yet takes its first step from its last tick before, however long ago.
    const auto now = juce::Time::getMillisecondCounter();
    if (now - shownAt >= static_cast<juce::uint32> (tickMs))
        lastStep = now;
    glide.startTimer (tickMs);
}

void StillProgressBar::setTextToDisplay (const juce::String& newText)
{
    juce::ProgressBar::setTextToDisplay (newText);
    percentage = false;
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void StillProgressBar::visibilityChanged()
{
    // The framework's bar would start its timer here, for good. The time since it was hidden
    // counts as one tick, so a bar shown again reaches a value set meanwhile as that one does.
    if (!isVisible())
    {
        glide.stopTimer();
        lastStep = juce::Time::getMillisecondCounter();
        return;
    }
    shownAt = juce::Time::getMillisecondCounter();
    if (drawn != shown)
        glide.startTimer (tickMs);
}

void StillProgressBar::step()
{
    const auto now = juce::Time::getMillisecondCounter();
    const auto elapsed = static_cast<int> (now - lastStep);
    lastStep = now;
    // A lower value is drawn at the next tick, a higher one is glided to.
    drawn = shown > drawn ? juce::jmin (drawn + unitsPerMs * elapsed, shown) : shown;
    repaint();
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    if (drawn == shown)
        glide.stopTimer();
}

void StillProgressBar::paint (juce::Graphics& g)
{
    juce::String label = text;
    if (percentage)
        label = juce::String (juce::roundToInt (drawn * 100.0)) + "%";
    getLookAndFeel().drawProgressBar (g, *this, getWidth(), getHeight(), drawn, label);
}
