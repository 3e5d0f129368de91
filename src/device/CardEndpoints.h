// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The system's audio playback endpoints, searched for the card under the driver's own name:
// ALSA's playback devices and the endpoints the card simulator publishes.
class CardEndpoints
{
public:
    struct Endpoint
    {
        juce::String id;
        juce::String name; // friendly name
        bool active = true;
    };

    static constexpr size_t maxPerState = 50;

    // 1: an endpoint named "BRIVEL PRO Audio Out 1/2" or name1 exists; 2: one named name2;
    // 0: neither. The first match in the order active-then-disabled decides.
    static int findCardEndpoint (const juce::String& name1, const juce::String& name2);

    // The active endpoints, then the disabled ones, at most maxPerState of each, each
    // group in the order given.
    static std::vector<Endpoint> collect (const std::vector<Endpoint>& found);

    static int match (const std::vector<Endpoint>& endpoints, const juce::String& name1, const juce::String& name2);

    // Playback devices from the texts of /proc/asound/pcm and /proc/asound/cards.
    static std::vector<Endpoint> parseAlsa (const juce::String& pcmText, const juce::String& cardsText);

    // The simulator's "active<TAB>name" / "disabled<TAB>name" lines.
    static std::vector<Endpoint> parsePublished (const juce::String& text);

    // Everything the system offers now: ALSA's devices, then the published ones.
    static std::vector<Endpoint> systemEndpoints();
};
