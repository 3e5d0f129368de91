// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/PinComponent.h"

#include "routing/FilterComponent.h"
#include "routing/GraphEditorPanel.h"

// Turns one channel of a routing node into a small square from which a connector can be dragged.
// The constructor fixes the node id, channel and direction, and sets a tooltip only when the graph
// holds the node. Press, drag and release are passed on to the enclosing GraphEditorPanel, which
// is looked up at each event, so without such a parent the gestures do nothing.
PinComponent::PinComponent (const RouteGraph& graph, juce::uint32 id, int index, bool input)
    : nodeId (id), channel (index), isInput (input)
{
    setSize (FilterComponent::pinSize, FilterComponent::pinSize);
    if (const auto* node = graph.getGraph().getNodeForId (juce::AudioProcessorGraph::NodeID (nodeId)))
        setTooltip (channelName (*node->getProcessor(), channel, isInput));
}

PinComponent::~PinComponent() = default;

juce::String PinComponent::channelName (const juce::AudioProcessor& processor, int index, bool input)
{
    // Only bus 0 is asked, so the index counts channels within that bus.
    const auto layout = processor.getChannelLayoutOfBus (input, 0);
    const auto name = juce::AudioChannelSet::getChannelTypeName (layout.getTypeOfChannel (index));
    if (name.isNotEmpty())
        return name;
    return (input ? "Input " : "Output ") + juce::String (index + 1);
}

// An input pin passes its id in the third place and an output pin in the first, with 0 for the
// loose end; endpoint ids start at 1, so 0 names no node.
void PinComponent::mouseDown (const juce::MouseEvent& event)
{
    auto* page = findParentComponentOfClass<GraphEditorPanel>();
    if (page == nullptr)
        return;
    // The pin is one end; the other end is loose until the drop.
    if (isInput)
        page->beginConnectorDrag (0, channel, nodeId, channel, event);
    else
        page->beginConnectorDrag (nodeId, channel, 0, channel, event);
}

void PinComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (auto* page = findParentComponentOfClass<GraphEditorPanel>())
        page->dragConnector (event);
}

void PinComponent::mouseUp (const juce::MouseEvent& event)
{
    if (auto* page = findParentComponentOfClass<GraphEditorPanel>())
        page->endDraggingConnector (event);
}

void PinComponent::paint (juce::Graphics& g)
{
    g.fillAll (isInput ? juce::Colour (0xFFFF0000) : juce::Colour (0xFF008000));
    g.setColour (juce::Colours::black);
    g.setFont (12.0f);
    g.drawFittedText (juce::String (channel + 1), getLocalBounds().reduced (4, 2), juce::Justification::centred, 2);
}
