// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routing/GraphEditorPanel.h"

class PinComponent;
class ConnectorComponent;

// Drives the routing page with the mouse events the framework would deliver: a press, drags
// and a release, all sent to the component that took the press. Positions are in page
// coordinates.
class RoutingPageMouse
{
public:
    using Point = juce::Point<float>;

    explicit RoutingPageMouse (GraphEditorPanel& page) : page (page) {}

    PinComponent& pin (juce::uint32 node, int channel, bool isInput) const;
    Point centreOf (const juce::Component& c) const;

    juce::MouseEvent event (juce::Component& target, Point at, Point pressedAt, bool dragged,
                            juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) const;

    // Press on a pin and drag through the middle of the way to a point, holding there.
    void pressAndDrag (PinComponent& from, Point to) const;
    // The same, then the release.
    void dragPin (PinComponent& from, Point to) const;

    // A point on a curve, `fraction` of its length from the start.
    static Point pointOnCurve (const ConnectorComponent& c, float fraction);

    // Takes a curve at a point of it and drops it at another; the curve is gone afterwards.
    void pullOff (ConnectorComponent& c, Point grab, Point to) const;

private:
    GraphEditorPanel& page;
};
