// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EndpointSources.h"

// The endpoints of this machine: /proc/asound and the endpoints file in the runtime folder.
class LinuxEndpointSources : public EndpointSources
{
public:
    juce::String alsaPcmText() const override;
    juce::String alsaCardsText() const override;
    juce::String publishedText() const override;
};
