// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SoundSettings.h"

#include <juce_core/juce_core.h>

// The first sound settings program found on the search path (pavucontrol, GNOME's sound
// panel, ...), started on its own: it outlives the panel and holds none of its files.
class DesktopSoundSettings : public SoundSettings
{
public:
    // Searches the folders of a colon-separated path, by default $PATH.
    explicit DesktopSoundSettings (juce::String searchPath = defaultSearchPath());

    bool open() override;

    // The program that open() starts, with its arguments; empty when none is found.
    juce::StringArray command() const;

    static juce::String defaultSearchPath();

private:
    juce::String findProgram (const juce::String& name) const;

    const juce::String path;
};
