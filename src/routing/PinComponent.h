// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routing/RouteGraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One channel of a box: red for an input, green for an output, numbered from 1. Dragging from
// it draws a new curve whose far end is loose; its tooltip names the channel.
class PinComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    PinComponent (const RouteGraph& graph, juce::uint32 nodeId, int channel, bool isInput);
    ~PinComponent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    juce::uint32 getNodeId() const { return nodeId; }
    int getChannel() const { return channel; }
    bool isInputPin() const { return isInput; }

    // The processor's name of the channel, or "Input n" / "Output n" when it has none.
    static juce::String channelName (const juce::AudioProcessor& processor, int channel, bool isInput);

private:
    const juce::uint32 nodeId;
    const int channel;
    const bool isInput;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PinComponent)
};
