// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routing/RouteGraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class PinComponent;

// One connection drawn as a curve with an arrow from its source pin to its destination pin,
// or the curve being dragged, whose loose end has node 0. Pulling a curve by the middle takes
// it off at its nearer end. A click selects it and the Delete key removes the connection.
// It lies above the boxes but takes the mouse only on the curve itself, away from its ends.
class ConnectorComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit ConnectorComponent (RouteGraph& graph);
    ~ConnectorComponent() override;

    void setEnds (juce::uint32 sourceNode, int sourceChannel, juce::uint32 destinationNode, int destinationChannel);

    juce::uint32 getSourceNode() const { return sourceNode; }
    juce::uint32 getDestinationNode() const { return destinationNode; }
    int getSourceChannel() const { return sourceChannel; }
    int getDestinationChannel() const { return destinationChannel; }
    bool isSourceLoose() const { return sourceNode == 0; }
    bool isDestinationLoose() const { return destinationNode == 0; }
    RouteGraph::Connection getConnection() const;

    // The connection that the pin completes: an output pin completes a loose source end, an
    // input pin a loose destination end. Nothing for a pin of the wrong direction.
    std::optional<RouteGraph::Connection> completedBy (const PinComponent& pin) const;

    // Moves the ends (page coordinates) and rebuilds the curve when they changed.
    void setEndPoints (juce::Point<float> start, juce::Point<float> end);
    juce::Point<float> getStartPoint() const { return lastStart; }
    juce::Point<float> getEndPoint() const { return lastEnd; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

    // The component's bounds for a curve between two page points: room for the bow.
    static juce::Rectangle<int> boundsFor (juce::Point<float> start, juce::Point<float> end);
    // The curve between two points of the component. Ends at about the same height bow
    // upwards when the start lies low on the page (pageStartY > 100), downwards otherwise.
    static juce::Path curveFor (juce::Point<float> start, juce::Point<float> end, float pageStartY);
    // The arrow head at the middle of a steep curve, pointing from start to end; empty for a
    // curve whose ends are at about the same height.
    static juce::Path arrowHeadFor (juce::Point<float> start, juce::Point<float> end);

    static constexpr float sameHeight = 50.0f; // ends closer in height than this bow instead
    static constexpr float hitWidth = 8.0f;
    static constexpr float lineWidth = 2.5f;
    static constexpr float endMargin = 7.0f; // clicks this near an end belong to the pin

private:
    void rebuildPath();

    RouteGraph& graph;
    juce::uint32 sourceNode = 0, destinationNode = 0;
    int sourceChannel = 0, destinationChannel = 0;
    juce::Point<float> lastStart, lastEnd;
    juce::Path linePath, hitPath;
    bool placed = false;
    bool draggingOff = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectorComponent)
};
