// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverClient.h"
#include "routing/RouteGraph.h"
#include "routing/RouteHistory.h"
#include "routing/RouteMatrix.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>

class FilterComponent;
class PinComponent;
class ConnectorComponent;

// The sound-routing page: one box per endpoint of the routing graph, one curve per
// connection. The user wires a source channel to a destination channel by dragging from pin
// to pin and unwires by pulling a curve off; every completed edit is written to the driver at
// once, and while the page is shown the driver's routing is read back every 500 ms so the
// page shows what it does; a hidden page reads nothing and runs no timer. While it is
// disabled (no driver), it shows the routing but takes no edit. Reads and writes go to the
// driver's request thread; a read asked for before the user's last edit is not shown, so a
// curve the user just drew never flickers away. Ctrl+Z takes the user's last change back by
// writing the matrix before it, Ctrl+Shift+Z or Ctrl+Y makes it again; Escape drops the curve
// in the user's hand. A routing changed from elsewhere ends what can be undone.
class GraphEditorPanel : public juce::Component,
                         public juce::ChangeListener,
                         public juce::Timer,
                         private juce::KeyListener
{
public:
    explicit GraphEditorPanel (DriverRequests* requests);
    ~GraphEditorPanel() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {} // the main content's background shows through
    void resized() override;
    void visibilityChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void enablementChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;

    static constexpr int pollIntervalMs = 500;

    // Shows the driver's routing as read: only the curves of the cells that differ from the
    // shown routing are made or deleted, so an unchanged matrix costs one comparison.
    void applyRoutes (const RouteMatrix& read);

    // Makes the boxes, pins and curves match the graph; the curve being dragged is left alone.
    void updateComponents();

    // Dragging a curve, for pins and curves. Node 0 names the loose end, which follows the
    // mouse and snaps to a pin that would complete an acceptable connection.
    void beginConnectorDrag (juce::uint32 sourceNode, int sourceChannel, juce::uint32 destinationNode,
                             int destinationChannel, const juce::MouseEvent& event);
    void dragConnector (const juce::MouseEvent& event);
    // Adds the connection when dropped on a pin of the right direction and writes the graph
    // to the driver; a drop on a pin of the wrong direction changes and sends nothing.
    void endDraggingConnector (const juce::MouseEvent& event);

    // Drops the curve in the user's hand: a curve pulled off goes back, nothing is written.
    void cancelDrag();

    // A box's "断开所有连接", asked first in a question box once the menu has gone.
    void askToDisconnectNode (juce::uint32 nodeId);
    // The answered "断开所有连接" and a selected curve's Delete key; both write the driver.
    void disconnectNode (juce::uint32 nodeId);
    void removeConnection (const RouteGraph::Connection& connection);

    // Writes the matrix before the user's last change, or after the last undone one; false
    // when there is none, or while a curve is dragged or the page takes no edit.
    bool undo();
    bool redo();

    // Where a curve meets a channel's pin, in page coordinates: the pin's top edge on the
    // computer's boxes, its bottom edge on the others. Nothing when no box shows that pin.
    std::optional<juce::Point<float>> pinPoint (juce::uint32 nodeId, int channel, bool isInput) const;

    const RouteGraph& getRouteGraph() const { return graph; }
    bool isDragging() const { return dragging; }
    // A routing read is queued or its reply not yet shown.
    bool isReading() const { return readOutstanding; }
    FilterComponent* getBoxForNode (juce::uint32 nodeId) const;
    ConnectorComponent* getConnectorFor (const RouteGraph::Connection& connection) const;
    int getNumConnectors() const { return connectors.size(); }
    bool showsTooltips() const { return tooltips != nullptr; }
    ConnectorComponent* getDraggingConnector() const { return draggingConnector.get(); }
    const RouteHistory& getHistory() const { return history; }

private:
    // The window's keys: the same as the page's own.
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void updateBoxes();
    // Deletes the curves of connections the graph no longer has and makes the missing ones.
    void updateConnectors();
    void addMissingConnectors();
    void placeConnectors();
    void placeConnector (ConnectorComponent& connector);
    void forgetConnector (const ConnectorComponent& connector);
    // A curve's source or destination end: its pin's point, or `loose` for the loose end.
    juce::Point<float> endPoint (const ConnectorComponent& connector, bool source, juce::Point<float> loose) const;
    PinComponent* findPinAt (juce::Point<float> position) const;
    void readRoutes();
    void showRead (const std::optional<RouteMatrix>& read, unsigned askedAt);
    bool takesEdits() const { return isEnabled() && !dragging; }
    // While shown, the page hears the keys of its window that nothing else took: Ctrl+Z
    // works wherever the focus is, also when nothing has it (after a question box closed).
    void listenToWindowKeys (bool listen);
    // Writes the graph as the user changed it, to be undone later.
    void writeEdit();
    // Shows and writes a matrix from the history; false when it gave none.
    bool writeFromHistory (const std::optional<RouteMatrix>& matrix);
    void writeRoutes();

    DriverClient client;
    bool dragging = false;
    bool readOutstanding = false; // a routing read is queued or its reply not yet shown
    unsigned edits = 0;           // the user's edits written so far
    RouteMatrix shownMatrix;      // the driver's matrix as the page last showed or wrote it
    RouteMatrix workingMatrix;    // the last matrix written to the driver
    RouteGraph graph;
    RouteHistory history;
    std::unique_ptr<ConnectorComponent> draggingConnector;
    juce::OwnedArray<FilterComponent> boxes;
    juce::OwnedArray<ConnectorComponent> connectors;
    std::array<ConnectorComponent*, RouteMatrix::cellCount> connectorOfCell{}; // one of `connectors` or null
    juce::Component::SafePointer<juce::Component> window;                      // whose keys the shown page hears
    std::unique_ptr<juce::TooltipWindow> tooltips; // only while shown: its timer ticks all the time

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphEditorPanel)
};
