// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Where the system's audio playback endpoints are read from: ALSA's device and card lists
// and the endpoints the card simulator publishes. Pages that look for the card's endpoint
// are tested with a fake installed in their place.
class EndpointSources
{
public:
    virtual ~EndpointSources() = default;

    // The texts of /proc/asound/pcm and /proc/asound/cards; empty when there are none.
    virtual juce::String alsaPcmText() const = 0;
    virtual juce::String alsaCardsText() const = 0;
    // The simulator's "active<TAB>name" / "disabled<TAB>name" lines; empty when none.
    virtual juce::String publishedText() const = 0;

    // The program-wide instance: the system's own unless a test installed others.
    static const EndpointSources& get();

    // Installs other sources and returns the previous ones.
    static std::unique_ptr<EndpointSources> install (std::unique_ptr<EndpointSources> sources);
};
