// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/PanelUser.h"

#include "app/MainContentComponent.h"
#include "routing/ConnectorComponent.h"
#include "routing/FilterComponent.h"
#include "routing/GraphEditorPanel.h"
#include "routing/PinComponent.h"
#include "support/RoutingPageMouse.h"

// Makes one random move per act(): a page switch, a route edit or a control change, chosen from
// what is reachable at that moment. Components are looked up afresh on every call and no pointer
// to them is kept, so pages may change between calls. The panel and the generator are held by
// reference and must outlive this object; adding or removing a draw shifts the later choices of a
// replayed seed.
PanelUser::PanelUser (MainContentComponent& m, std::mt19937& r) : main (m), random (r) {}

int PanelUser::below (int bound)
{
    // A distribution whose upper end is below its lower is undefined, so a bound of 0 must not
    // reach it.
    return bound <= 1 ? 0 : std::uniform_int_distribution<int> (0, bound - 1) (random);
}

void PanelUser::act()
{
    // Mostly controls: a page switch now and then keeps every page in play.
    if (below (20) == 0)
    {
        switchPage();
        return;
    }
    auto* routing = dynamic_cast<GraphEditorPanel*> (main.findChildWithID ("routingPage"));
    // With the routing page reachable, 1 call in 20 switches pages, 19 in 40 edit routes and 19 in
    // 40 move a control.
    if (routing != nullptr && reachable (*routing) && below (2) == 0)
    {
        editRoutes (*routing);
        return;
    }
    moveControl();
}

void PanelUser::switchPage()
{
    static const char* const ids[] = {"hardwareButton", "driverButton", "routingButton"};
    auto* button = dynamic_cast<juce::Button*> (main.findChildWithID (ids[below (3)]));
    // The click is posted as a message, so the page changes only once the caller pumps the loop.
    if (button != nullptr && reachable (*button))
        button->triggerClick();
}

bool PanelUser::reachable (const juce::Component& component) const
{
    // The walk stops short of main, whose own visibility is therefore not asked for.
    for (auto* c = &component; c != nullptr && c != &main; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return component.isEnabled();
}

void PanelUser::collect (juce::Component& parent, std::vector<juce::Component*>& found) const
{
    for (auto* child : parent.getChildren())
    {
        if (!child->isVisible() || !child->isEnabled())
            continue;
        // A slider or list is taken whole: its inner parts, such as a text box, are not searched.
        if (dynamic_cast<juce::Slider*> (child) != nullptr || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            found.push_back (child);
        else
            collect (*child, found);
    }
}

void PanelUser::moveControl()
{
    std::vector<juce::Component*> controls;
    collect (main, controls);
    if (controls.empty())
        return;
    auto* control = controls[static_cast<size_t> (below (static_cast<int> (controls.size())))];
    if (auto* slider = dynamic_cast<juce::Slider*> (control))
    {
        const auto range = slider->getRange();
        const double at = std::uniform_real_distribution<double> (0.0, 1.0) (random);
        // Sent synchronously, so the page's listeners have run before the move returns.
        slider->setValue (range.getStart() + at * range.getLength(), juce::sendNotificationSync);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (control); box != nullptr && box->getNumItems() > 0)
    {
        box->setSelectedItemIndex (below (box->getNumItems()), juce::sendNotificationSync);
    }
    ++sent;
}

void PanelUser::editRoutes (GraphEditorPanel& page)
{
    const RoutingPageMouse mouse (page);
    const auto connections = page.getRouteGraph().getConnections();
    if (!connections.empty() && below (3) == 0)
    {
        // A route the page has no curve for yet is skipped and not counted.
        auto* curve =
            page.getConnectorFor (connections[static_cast<size_t> (below (static_cast<int> (connections.size())))]);
        if (curve == nullptr)
            return;
        // Dropped on empty space between the boxes: the curve and its route go.
        mouse.pullOff (*curve, RoutingPageMouse::pointOnCurve (*curve, 0.5f), {420.0f, 180.0f});
        ++sent;
        return;
    }
    std::vector<PinComponent*> outputs, inputs;
    for (juce::uint32 node = RouteGraph::winIn; node <= RouteGraph::deviceOut; ++node)
        if (auto* box = page.getBoxForNode (node))
            for (int channel = 0; channel < box->getNumPins(); ++channel)
            {
                // Each channel is tried on both sides, as a box may have pins on only one.
                if (auto* pin = box->findPin (channel, false))
                    outputs.push_back (pin);
                if (auto* pin = box->findPin (channel, true))
                    inputs.push_back (pin);
            }
    if (outputs.empty() || inputs.empty())
        return;
    auto& from = *outputs[static_cast<size_t> (below (static_cast<int> (outputs.size())))];
    auto& to = *inputs[static_cast<size_t> (below (static_cast<int> (inputs.size())))];
    mouse.dragPin (from, mouse.centreOf (to));
    ++sent;
}
