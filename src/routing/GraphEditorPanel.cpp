// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/GraphEditorPanel.h"

#include "platform/DebugLog.h"
#include "platform/Dialogs.h"
#include "platform/Utf8.h"
#include "routing/ConnectorComponent.h"
#include "routing/FilterComponent.h"
#include "routing/PinComponent.h"
#include "skin/DrawnAlertScope.h"

GraphEditorPanel::GraphEditorPanel (DriverRequests* requests) : client (requests)
{
    graph.addChangeListener (this);
}

GraphEditorPanel::~GraphEditorPanel()
{
    stopTimer();
    listenToWindowKeys (false);
    graph.removeChangeListener (this);
}

void GraphEditorPanel::resized()
{
    // A hidden page is laid out when it is shown.
    if (isVisible())
        updateComponents();
}

void GraphEditorPanel::visibilityChanged()
{
    if (!isVisible())
    {
        stopTimer();
        tooltips.reset();
        listenToWindowKeys (false);
        return;
    }
    tooltips = std::make_unique<juce::TooltipWindow> (this);
    updateComponents();
    // The page shows the driver's routing from its first frame, not half a second later.
    timerCallback();
    listenToWindowKeys (true);
}

void GraphEditorPanel::listenToWindowKeys (bool listen)
{
    if (window != nullptr)
        window->removeKeyListener (this);
    window = nullptr;
    auto* top = getTopLevelComponent();
    if (!listen || top == this)
        return;
    window = top;
    window->addKeyListener (this);
}

void GraphEditorPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateConnectors();
}

void GraphEditorPanel::timerCallback()
{
    // A curve in the user's hand is not to be pulled from under it.
    if (!dragging)
        readRoutes();
    // Once running, the timer keeps its rhythm: starting it anew at every poll would wake the
    // framework's timer thread each time.
    if (!isTimerRunning())
        startTimer (pollIntervalMs);
}

void GraphEditorPanel::readRoutes()
{
    // One read at a time: a slow driver is not handed a pile of reads.
    if (readOutstanding)
        return;
    readOutstanding = true;
    const auto askedAt = edits;
    client.post ({},
                 [this, askedAt] (DriverRequests::Link& link) -> DriverRequests::Delivery
                 { return [this, askedAt, read = link.readRoutes()] { showRead (read, askedAt); }; });
}

void GraphEditorPanel::showRead (const std::optional<RouteMatrix>& read, unsigned askedAt)
{
    readOutstanding = false;
    // A read from before the user's last edit, or one landing in a drag, is old news.
    if (dragging || askedAt != edits)
        return;
    // A failed read shows no connections: never routes the driver may not have.
    static const RouteMatrix noRoutes;
    const auto& driver = read ? *read : noRoutes;
    // The usual poll reads what the page shows: the history has nothing to learn, and the
    // graph and its curves are compared cell by cell, so only a curve pulled off and dropped
    // on no fitting pin is made again.
    if (driver != shownMatrix)
    {
        shownMatrix = driver;
        history.driverShows (shownMatrix);
    }
    applyRoutes (shownMatrix);
}

void GraphEditorPanel::applyRoutes (const RouteMatrix& read)
{
    graph.applyRouteMatrix (read);
    updateConnectors();
}

void GraphEditorPanel::updateComponents()
{
    updateBoxes();
    placeConnectors();
    updateConnectors();
}

void GraphEditorPanel::updateBoxes()
{
    for (int i = boxes.size(); --i >= 0;)
        if (!boxes[i]->update())
            boxes.remove (i);

    const auto& nodes = graph.getGraph().getNodes();
    for (int i = nodes.size(); --i >= 0;)
    {
        const auto id = nodes[i]->nodeID.uid;
        if (getBoxForNode (id) != nullptr)
            continue;
        auto* box = boxes.add (std::make_unique<FilterComponent> (graph, id));
        addAndMakeVisible (box);
        box->update();
    }
}

void GraphEditorPanel::updateConnectors()
{
    const auto& routes = graph.getRoutes().cells;
    bool missing = false;
    for (size_t cell = 0; cell < routes.size(); ++cell)
    {
        auto* shown = connectorOfCell[cell];
        const bool wanted = routes[cell] != 0;
        if (wanted == (shown != nullptr))
            continue;
        if (wanted)
        {
            missing = true;
            continue;
        }
        connectorOfCell[cell] = nullptr;
        connectors.removeObject (shown);
    }
    if (missing)
        addMissingConnectors();
}

void GraphEditorPanel::addMissingConnectors()
{
    // In the graph's order, last first, as curves have always been stacked.
    const auto connections = graph.getConnections();
    for (auto c = connections.rbegin(); c != connections.rend(); ++c)
    {
        const auto cell = RouteGraph::cellOf (*c);
        if (!cell || connectorOfCell[static_cast<size_t> (*cell)] != nullptr)
            continue;
        auto* connector = connectors.add (std::make_unique<ConnectorComponent> (graph));
        connectorOfCell[static_cast<size_t> (*cell)] = connector;
        addAndMakeVisible (connector);
        connector->setEnds (c->source.nodeID.uid, c->source.channelIndex, c->destination.nodeID.uid,
                            c->destination.channelIndex);
        placeConnector (*connector);
    }
}

void GraphEditorPanel::placeConnectors()
{
    for (auto* connector : connectors)
        placeConnector (*connector);
}

void GraphEditorPanel::forgetConnector (const ConnectorComponent& connector)
{
    if (const auto cell = RouteGraph::cellOf (connector.getConnection()))
        if (connectorOfCell[static_cast<size_t> (*cell)] == &connector)
            connectorOfCell[static_cast<size_t> (*cell)] = nullptr;
}

void GraphEditorPanel::placeConnector (ConnectorComponent& connector)
{
    const auto c = connector.getConnection();
    const auto start = pinPoint (c.source.nodeID.uid, c.source.channelIndex, false);
    const auto end = pinPoint (c.destination.nodeID.uid, c.destination.channelIndex, true);
    if (start && end)
        connector.setEndPoints (*start, *end);
}

std::optional<juce::Point<float>> GraphEditorPanel::pinPoint (juce::uint32 nodeId, int channel, bool isInput) const
{
    const auto* box = getBoxForNode (nodeId);
    if (box == nullptr)
        return std::nullopt;
    const auto* pin = box->findPin (channel, isInput);
    if (pin == nullptr)
        return std::nullopt;
    const auto area = getLocalArea (pin, pin->getLocalBounds()).toFloat();
    return juce::Point<float> (area.getCentreX(), box->hasPinsOnTop() ? area.getY() : area.getBottom());
}

FilterComponent* GraphEditorPanel::getBoxForNode (juce::uint32 nodeId) const
{
    for (auto* box : boxes)
        if (box->getNodeId() == nodeId)
            return box;
    return nullptr;
}

ConnectorComponent* GraphEditorPanel::getConnectorFor (const RouteGraph::Connection& connection) const
{
    const auto cell = RouteGraph::cellOf (connection);
    return cell ? connectorOfCell[static_cast<size_t> (*cell)] : nullptr;
}

void GraphEditorPanel::enablementChanged()
{
    // The driver went during a drag: the curve in the user's hand can go nowhere.
    if (!isEnabled())
        cancelDrag();
}

bool GraphEditorPanel::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return keyPressed (key);
}

bool GraphEditorPanel::keyPressed (const juce::KeyPress& key)
{
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys ctrlShift (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    if (key.isKeyCode (juce::KeyPress::escapeKey) && draggingConnector != nullptr)
        cancelDrag();
    else if (key == juce::KeyPress ('z', ctrl, 0))
        undo();
    else if (key == juce::KeyPress ('z', ctrlShift, 0) || key == juce::KeyPress ('y', ctrl, 0))
        redo();
    else
        return false;
    return true;
}

void GraphEditorPanel::cancelDrag()
{
    if (draggingConnector == nullptr)
        return;
    draggingConnector.reset();
    dragging = false;
    // A curve pulled off is back where it was: the graph shows the driver's matrix again.
    graph.applyRouteMatrix (shownMatrix);
    updateComponents();
}

void GraphEditorPanel::beginConnectorDrag (juce::uint32 sourceNode, int sourceChannel, juce::uint32 destinationNode,
                                           int destinationChannel, const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    auto* pulled = dynamic_cast<ConnectorComponent*> (event.originalComponent);
    if (pulled != nullptr && pulled != draggingConnector.get())
    {
        forgetConnector (*pulled);
        connectors.removeObject (pulled, false);
        draggingConnector.reset (pulled);
    }
    else if (pulled == nullptr)
    {
        draggingConnector = std::make_unique<ConnectorComponent> (graph);
    }

    draggingConnector->setEnds (sourceNode, sourceChannel, destinationNode, destinationChannel);
    addAndMakeVisible (*draggingConnector);
    draggingConnector->toFront (false);
    dragConnector (event);
}

void GraphEditorPanel::dragConnector (const juce::MouseEvent& event)
{
    if (draggingConnector == nullptr)
        return;
    dragging = true;
    auto& connector = *draggingConnector;
    connector.setTooltip ({});

    const auto mouse = event.getEventRelativeTo (this).position;
    auto loose = mouse;
    if (auto* pin = findPinAt (mouse))
    {
        const auto completed = connector.completedBy (*pin);
        if (completed && graph.canConnect (*completed))
        {
            loose = getLocalArea (pin, pin->getLocalBounds()).toFloat().getCentre();
            connector.setTooltip (pin->getTooltip());
        }
    }
    connector.setEndPoints (endPoint (connector, true, loose), endPoint (connector, false, loose));
}

juce::Point<float> GraphEditorPanel::endPoint (const ConnectorComponent& connector, bool source,
                                               juce::Point<float> loose) const
{
    const auto node = source ? connector.getSourceNode() : connector.getDestinationNode();
    if (node == 0)
        return loose;
    const int index = source ? connector.getSourceChannel() : connector.getDestinationChannel();
    return pinPoint (node, index, !source).value_or (loose);
}

void GraphEditorPanel::endDraggingConnector (const juce::MouseEvent& event)
{
    if (draggingConnector == nullptr)
        return;
    // The event may come from the curve that is deleted below.
    const auto mouse = event.getEventRelativeTo (this).position;
    dragging = false;
    draggingConnector->setTooltip ({});
    const std::unique_ptr<ConnectorComponent> dropped = std::move (draggingConnector);

    if (const auto* pin = findPinAt (mouse))
    {
        const auto completed = dropped->completedBy (*pin);
        if (!completed)
            return; // the next poll shows the driver's routing again
        graph.connect (*completed);
    }
    updateComponents();
    writeEdit();
}

void GraphEditorPanel::askToDisconnectNode (juce::uint32 nodeId)
{
    // Asked from a message of its own, once the menu has gone and the press is handled.
    juce::MessageManager::callAsync (
        [page = juce::Component::SafePointer<GraphEditorPanel> (this), nodeId]
        {
            if (page == nullptr || !page->isEnabled())
                return;
            bool accepted = false;
            {
                const DrawnAlertScope drawn; // the framework's box carries the button texts
                accepted =
                    Dialogs::get().confirmWithButtons (juce::MessageBoxIconType::QuestionIcon, utf8 ("提示"),
                                                       utf8 ("确定要断开所有连接吗?"), utf8 ("断开"), utf8 ("取消"));
            }
            // The page may have gone while the question was up.
            if (accepted && page != nullptr)
                page->disconnectNode (nodeId);
        });
}

void GraphEditorPanel::disconnectNode (juce::uint32 nodeId)
{
    if (!isEnabled())
        return;
    graph.disconnectNode (nodeId);
    updateComponents();
    writeEdit();
}

void GraphEditorPanel::removeConnection (const RouteGraph::Connection& connection)
{
    if (!isEnabled())
        return;
    const int index = connectors.indexOf (getConnectorFor (connection));
    graph.disconnect (connection);
    updateComponents();
    writeEdit();
    // A keyboard user goes on with the next curve.
    if (!connectors.isEmpty() && index >= 0)
        connectors[juce::jmin (index, connectors.size() - 1)]->grabKeyboardFocus();
}

PinComponent* GraphEditorPanel::findPinAt (juce::Point<float> position) const
{
    for (int i = boxes.size(); --i >= 0;)
    {
        auto* box = boxes[i];
        const auto local = position.roundToInt() - box->getPosition();
        if (!box->getLocalBounds().contains (local))
            continue;
        if (auto* pin = dynamic_cast<PinComponent*> (box->getComponentAt (local)))
            return pin;
    }
    return nullptr;
}

bool GraphEditorPanel::undo()
{
    return takesEdits() && writeFromHistory (history.undo());
}

bool GraphEditorPanel::redo()
{
    return takesEdits() && writeFromHistory (history.redo());
}

bool GraphEditorPanel::writeFromHistory (const std::optional<RouteMatrix>& matrix)
{
    if (!matrix)
        return false;
    graph.applyRouteMatrix (*matrix);
    updateComponents();
    writeRoutes();
    return true;
}

void GraphEditorPanel::writeEdit()
{
    const auto before = shownMatrix;
    writeRoutes();
    history.record (before, shownMatrix);
}

void GraphEditorPanel::writeRoutes()
{
    workingMatrix = graph.buildRouteMatrix();
    // Only the cells the user changed are written over the driver's matrix: a switch of the
    // driver page that this page has not read yet is kept.
    auto write = DriverRequests::RouteWrite::edit (shownMatrix, workingMatrix);
    shownMatrix = workingMatrix;
    ++edits;
    client.postRouteWrite (std::move (write),
                           [this] (int result)
                           {
                               DebugLog::write (result == 0 ? "set wire success" : "set wire fail");
                               // Refused: the page shows the driver's matrix again, not this one.
                               if (result != 0)
                                   readRoutes();
                           });
}
