// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EndpointSources.h"

// The endpoints of this machine on Windows: the playback endpoints of the Core Audio device
// enumerator (active ones, then disabled ones) and, while a simulator's runtime folder is
// named, the endpoints it publishes; both as "active<TAB>name" / "disabled<TAB>name" lines.
// Windows has no ALSA lists.
class WindowsEndpointSources : public EndpointSources
{
public:
    juce::String alsaPcmText() const override { return {}; }
    juce::String alsaCardsText() const override { return {}; }
    juce::String publishedText() const override;
};
