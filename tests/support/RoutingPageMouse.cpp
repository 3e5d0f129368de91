// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RoutingPageMouse.h"

#include "routing/ConnectorComponent.h"
#include "routing/FilterComponent.h"
#include "routing/PinComponent.h"

#include <stdexcept>

// Turns positions on the routing page into mouse events and calls the target component's mouse
// handlers directly. centreOf finds where a pin lies on the page, event converts page positions
// into the target's own coordinates, and the gestures chain such events into press, drag and
// release. The press position goes into every event of a gesture.
PinComponent& RoutingPageMouse::pin (juce::uint32 node, int channel, bool isInput) const
{
    auto* box = page.getBoxForNode (node);
    // A missing node and a missing pin both end in the throw, so callers get a reference without
    // checking.
    auto* found = box != nullptr ? box->findPin (channel, isInput) : nullptr;
    if (found == nullptr)
        throw std::runtime_error ("the page shows no such pin");
    return *found;
}

RoutingPageMouse::Point RoutingPageMouse::centreOf (const juce::Component& c) const
{
    // Converted to float before the centre is taken, so an odd size keeps its half: a width of 15
    // gives 7.5.
    return page.getLocalArea (&c, c.getLocalBounds()).toFloat().getCentre();
}

juce::MouseEvent RoutingPageMouse::event (juce::Component& target, Point at, Point pressedAt, bool dragged,
                                          juce::ModifierKeys mods) const
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            target.getLocalPoint (&page, at),
            mods,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &target,
            &target,
            now,
            target.getLocalPoint (&page, pressedAt),
            now,
            1,
            dragged};
}

void RoutingPageMouse::pressAndDrag (PinComponent& from, Point to) const
{
    const auto down = centreOf (from);
    from.mouseDown (event (from, down, down, false));
    from.mouseDrag (event (from, (down + to) * 0.5f, down, true));
    from.mouseDrag (event (from, to, down, true));
}

void RoutingPageMouse::dragPin (PinComponent& from, Point to) const
{
    pressAndDrag (from, to);
    from.mouseUp (event (from, to, centreOf (from), true));
}

RoutingPageMouse::Point RoutingPageMouse::pointOnCurve (const ConnectorComponent& c, float fraction)
{
    const auto curve = ConnectorComponent::curveFor (c.getStartPoint(), c.getEndPoint(), c.getStartPoint().y);
    // Measured along the path, not between the ends: 0.25 on a curve 200 long is the point 50
    // along it.
    return curve.getPointAlongPath (curve.getLength() * fraction);
}

void RoutingPageMouse::pullOff (ConnectorComponent& c, Point grab, Point to) const
{
    c.mouseDown (event (c, grab, grab, false));
    c.mouseDrag (event (c, (grab + to) * 0.5f, grab, true));
    c.mouseDrag (event (c, to, grab, true));
    // The release comes last because it may remove the curve; `c` must not be used after it.
    c.mouseUp (event (c, to, grab, true));
}
