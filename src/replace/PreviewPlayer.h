// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// What the replacement window asks of its preview player: the player library beside the
// program, or a fake in tests. Results are not used; a player that cannot play stays quiet.
class PreviewPlayer
{
public:
    virtual ~PreviewPlayer() = default;

    virtual void load (const juce::String& path) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // Hundredths of a decibel: -1200 is -12 dB.
    virtual void setVolume (int level) = 0;
};
