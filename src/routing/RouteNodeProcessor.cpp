// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/RouteNodeProcessor.h"

// The buses are declared at construction: a processor built without them would refuse a
// layout with one input and one output bus.
RouteNodeProcessor::RouteNodeProcessor (const juce::String& caption)
    : AudioProcessor (BusesProperties()
                          .withInput ("in", channelSetFor (caption), true)
                          .withOutput ("out", channelSetFor (caption), true)),
      name (caption)
{
}

RouteNodeProcessor::~RouteNodeProcessor() = default;

juce::AudioChannelSet RouteNodeProcessor::channelSetFor (const juce::String& caption)
{
    // 7.1 and, for the computer's streams, four top channels.
    const bool computer = caption.contains (juce::String::fromUTF8 ("电脑"));
    const std::vector<int> types = computer ? std::vector<int>{1, 2, 3, 4, 10, 11, 13, 15, 16, 18, 20, 21}
                                            : std::vector<int>{1, 2, 3, 4, 10, 11, 20, 21};
    juce::Array<juce::AudioChannelSet::ChannelType> channels;
    for (int type : types)
        channels.add (static_cast<juce::AudioChannelSet::ChannelType> (type));
    return juce::AudioChannelSet::channelSetWithChannels (channels);
}
