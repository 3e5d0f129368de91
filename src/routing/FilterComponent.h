// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routing/RouteGraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PinComponent;

// The box of one endpoint of the routing graph, with one pin per channel on the side that the
// endpoint's role shows: a source only its outputs, a destination only its inputs. Boxes stay
// where the node's position puts them; dragging one does not move it. A right click offers
// "断开所有连接".
class FilterComponent : public juce::Component
{
public:
    FilterComponent (const RouteGraph& graph, juce::uint32 nodeId);
    ~FilterComponent() override;

    // The box refresh: size, name, place and pins from the node. False when the node is gone.
    bool update();

    void mouseDown (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

    juce::uint32 getNodeId() const { return nodeId; }
    PinComponent* findPin (int channel, bool isInput) const;
    int getNumPins() const { return pins.size(); }

    // The computer's boxes sit low on the page with their pins on their top edge; the others
    // sit high with their pins on their bottom edge, so the pins face each other.
    bool hasPinsOnTop() const;

    static constexpr int pinSize = 16;
    static constexpr int disconnectAllItem = 2;

    // Width and height of a box for its pin counts and the width of its name in the box font.
    static juce::Rectangle<int> sizeFor (int inputPins, int outputPins, int textWidth);
    // A pin's place in a box of the given size: `total` pins spread along one edge.
    static juce::Rectangle<int> pinBoundsFor (juce::Rectangle<int> box, int index, int total, bool onTop);

private:
    void createPins();

    const RouteGraph& graph;
    const juce::uint32 nodeId;
    int numInputs = 0, numOutputs = 0;
    juce::Font font{13.0f, juce::Font::bold};
    juce::DropShadowEffect shadow;
    juce::OwnedArray<PinComponent> pins;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComponent)
};
