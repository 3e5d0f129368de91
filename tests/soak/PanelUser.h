// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <random>
#include <vector>

class MainContentComponent;
class GraphEditorPanel;

// A user who does random things with the whole panel, as fast as the message loop lets
// them: switches between the pages, moves the sliders and picks from the lists of whatever
// is on show (the rate bar, the driver page, the card page), and wires and unwires
// channels on the routing page. Only what a person could reach is touched: visible,
// enabled controls of the page on show. Buttons are left alone, as some of them ask the
// network or open windows that a soak has no use for.
class PanelUser
{
public:
    PanelUser (MainContentComponent& main, std::mt19937& random);

    // One move. Moves that change a control or a route make the page send a request.
    void act();

    long sends() const { return sent; }

private:
    void switchPage();
    void moveControl();
    void editRoutes (GraphEditorPanel& page);
    bool reachable (const juce::Component& component) const;
    void collect (juce::Component& parent, std::vector<juce::Component*>& found) const;
    int below (int bound);

    MainContentComponent& main;
    std::mt19937& random;
    long sent = 0;
};
