// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/ConnectorComponent.h"

#include "routing/GraphEditorPanel.h"
#include "routing/PinComponent.h"

#include <cmath>

// Draws the curve of one connection and lets the user drag an end off or delete it. setEnds()
// stores which channels it joins, and setEndPoints() stores its geometry in the parent's
// coordinates, from which the line path and the hit path are rebuilt. A drag first removes the
// connection from the graph, then hands the curve to the enclosing GraphEditorPanel, which also
// ends the drag on mouse up.
ConnectorComponent::ConnectorComponent (RouteGraph& g) : graph (g)
{
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
}

ConnectorComponent::~ConnectorComponent() = default;

void ConnectorComponent::setEnds (juce::uint32 source, int sourceIndex, juce::uint32 destination, int destinationIndex)
{
    sourceNode = source;
    sourceChannel = sourceIndex;
    destinationNode = destination;
    destinationChannel = destinationIndex;
}

RouteGraph::Connection ConnectorComponent::getConnection() const
{
    return RouteGraph::connection (sourceNode, sourceChannel, destinationNode, destinationChannel);
}

// A pin fits only the end that is loose: a loose source needs an output pin, a loose destination
// an input pin. Any other pairing gives nullopt.
std::optional<RouteGraph::Connection> ConnectorComponent::completedBy (const PinComponent& pin) const
{
    if (isSourceLoose() && !pin.isInputPin())
        return RouteGraph::connection (pin.getNodeId(), pin.getChannel(), destinationNode, destinationChannel);
    if (isDestinationLoose() && pin.isInputPin())
        return RouteGraph::connection (sourceNode, sourceChannel, pin.getNodeId(), pin.getChannel());
    return std::nullopt;
}

void ConnectorComponent::setEndPoints (juce::Point<float> start, juce::Point<float> end)
{
    // Without placed, a first call whose points equal the stored defaults would return here and
    // leave the paths unbuilt.
    if (placed && start == lastStart && end == lastEnd)
        return;
    placed = true;
    lastStart = start;
    lastEnd = end;

    const auto bounds = boundsFor (start, end);
    // The bounds are whole pixels, so the ends can move slightly without changing them.
    // setBounds() would then do nothing, and the path has to be rebuilt directly.
    if (bounds == getBounds())
        rebuildPath();
    else
        setBounds (bounds); // rebuilds through resized()
    repaint();
}

juce::Rectangle<int> ConnectorComponent::boundsFor (juce::Point<float> start, juce::Point<float> end)
{
    // Leaves 300 pixels to the left and top and 200 to the right and bottom, because a bowed curve
    // runs outside its end points. Ends at (400, 350) and (600, 450) give x 100, y 50, width 700,
    // height 600.
    return {static_cast<int> (juce::jmin (start.x, end.x) - 300.0f),
            static_cast<int> (juce::jmin (start.y, end.y) - 300.0f),
            static_cast<int> (std::abs (end.x - start.x) + 500.0f),
            static_cast<int> (std::abs (end.y - start.y) + 500.0f)};
}

juce::Path ConnectorComponent::curveFor (juce::Point<float> start, juce::Point<float> end, float pageStartY)
{
    juce::Path curve;
    curve.startNewSubPath (start);
    const float dy = end.y - start.y;
    if (std::abs (dy) < sameHeight)
    {
        // Ends at nearly the same height would give an almost flat line, so the curve bows by its
        // control points: for ends 300 apart they lie 100 above, or 100 below when the start is
        // within the top 100 pixels of the page.
        const float w = std::abs (end.x - start.x) / 3.0f;
        const float bow = pageStartY > 100.0f ? -w : w;
        curve.cubicTo (start.x, start.y + bow, end.x, end.y + bow, end.x, end.y);
    }
    else
    {
        curve.cubicTo (start.x, start.y + dy * 0.33f, end.x, start.y + dy * 0.66f, end.x, end.y);
    }
    return curve;
}

juce::Path ConnectorComponent::arrowHeadFor (juce::Point<float> start, juce::Point<float> end)
{
    juce::Path arrow;
    const float dy = end.y - start.y;
    if (std::abs (dy) < sameHeight)
        return arrow;
    arrow.addTriangle (-4.0f, 5.0f, -4.0f, -5.0f, 4.0f, 0.0f);
    // The triangle points right at angle 0. For an end straight below the start, atan2 gives 0 and
    // the angle is 90 degrees, which points down because y grows downwards.
    const auto angle = juce::MathConstants<float>::halfPi - std::atan2 (end.x - start.x, dy);
    const auto middle = (start + end) * 0.5f;
    arrow.applyTransform (juce::AffineTransform::rotation (angle).translated (middle));
    return arrow;
}

void ConnectorComponent::resized()
{
    rebuildPath();
}

void ConnectorComponent::rebuildPath()
{
    const auto origin = getPosition().toFloat();
    const auto start = lastStart - origin;
    const auto end = lastEnd - origin;
    const auto curve = curveFor (start, end, lastStart.y);

    hitPath.clear();
    juce::PathStrokeType (hitWidth).createStrokedPath (hitPath, curve);
    linePath.clear();
    juce::PathStrokeType (lineWidth).createStrokedPath (linePath, curve);
    linePath.addPath (arrowHeadFor (start, end));
    // With even-odd filling, the overlap of the arrow head and the line would show as a hole.
    linePath.setUsingNonZeroWinding (true);
}

bool ConnectorComponent::hitTest (int x, int y)
{
    const juce::Point<float> point (static_cast<float> (x), static_cast<float> (y));
    const auto origin = getPosition().toFloat();
    // The curve is always on top, so presses near its ends must fall through to whatever lies
    // beneath them.
    return hitPath.contains (point) && point.getDistanceFrom (lastStart - origin) > endMargin &&
           point.getDistanceFrom (lastEnd - origin) > endMargin;
}

void ConnectorComponent::paint (juce::Graphics& g)
{
    if (hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (0xFFFFA500)); // selected for the Delete key
        g.fillPath (hitPath);
    }
    g.setColour (juce::Colour (0xFF008000));
    g.fillPath (linePath);
}

void ConnectorComponent::mouseDown (const juce::MouseEvent&)
{
    draggingOff = false;
}

void ConnectorComponent::mouseDrag (const juce::MouseEvent& event)
{
    auto* page = findParentComponentOfClass<GraphEditorPanel>();
    if (page == nullptr || !page->isEnabled())
        return;
    if (draggingOff)
    {
        page->dragConnector (event);
        return;
    }
    if (!event.mouseWasDraggedSinceMouseDown())
        return;

    draggingOff = true;
    graph.disconnect (getConnection());
    // The end nearer to where the curve was taken comes loose; the farther one stays.
    const auto press = event.mouseDownPosition + getPosition().toFloat();
    if (press.getDistanceFrom (lastStart) < press.getDistanceFrom (lastEnd))
        page->beginConnectorDrag (0, sourceChannel, destinationNode, destinationChannel, event);
    else
        page->beginConnectorDrag (sourceNode, sourceChannel, 0, destinationChannel, event);
}

void ConnectorComponent::mouseUp (const juce::MouseEvent& event)
{
    if (!draggingOff)
        return;
    draggingOff = false;
    // Ends the drag, which deletes this curve: nothing may touch it afterwards.
    if (auto* page = findParentComponentOfClass<GraphEditorPanel>())
        page->endDraggingConnector (event);
}

bool ConnectorComponent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::deleteKey && key != juce::KeyPress::backspaceKey)
        return false;
    // A curve with a loose end stands for no finished connection, so there is nothing to remove
    // and the key is left unhandled.
    if (isSourceLoose() || isDestinationLoose() || !isEnabled())
        return false;
    // Removing the connection deletes this curve: nothing may touch it afterwards.
    if (auto* page = findParentComponentOfClass<GraphEditorPanel>())
        page->removeConnection (getConnection());
    return true;
}
