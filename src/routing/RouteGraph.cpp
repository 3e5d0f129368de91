// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/RouteGraph.h"

#include "device/DriverChannel.h"
#include "device/DriverFrame.h"
#include "platform/DebugLog.h"
#include "routing/RouteNodeProcessor.h"

namespace
{
// Keeps a processor graph and a matrix of 0 and 1 in step, and exchanges that matrix with the
// driver. The endpoint table fixes the ids, captions, labels and first positions of the nodes.
// Edits of a cell go through setCell, which changes the graph first and marks the cell only if the
// graph agreed; clearing a whole node rebuilds the cells from the graph instead. Each public edit
// ends in changed, so even a whole applied matrix asks for one notification at most.
struct Endpoint
{
    juce::uint32 id;
    const char* caption;
    const char* label;
    double x, y;
};

// The caption also decides the channel count in RouteNodeProcessor, and that count has to match
// the node's block in RouteMatrix.cpp, 12 or 8 lines.
const Endpoint endpoints[] = {
    {.id = RouteGraph::winIn, .caption = "电脑录音", .label = "WIN IN", .x = 0.25, .y = 0.9},
    {.id = RouteGraph::winOut, .caption = "电脑播放", .label = "WIN OUT", .x = 0.75, .y = 0.9},
    {.id = RouteGraph::asioIn, .caption = "机架输入", .label = "ASIO IN", .x = 0.63, .y = 0.1},
    {.id = RouteGraph::asioOut, .caption = "机架输出", .label = "ASIO OUT", .x = 0.88, .y = 0.1},
    {.id = RouteGraph::deviceIn, .caption = "声卡输入", .label = "DEVICE IN", .x = 0.13, .y = 0.1},
    {.id = RouteGraph::deviceOut, .caption = "声卡输出", .label = "DEVICE OUT", .x = 0.38, .y = 0.1},
};

using NodeID = juce::AudioProcessorGraph::NodeID;

// The graph is never played, so its render order is rebuilt lazily, once after a burst.
constexpr auto lazyUpdate = juce::AudioProcessorGraph::UpdateKind::async;
} // namespace

// Ids are given explicitly because the matrix tables use the same numbers for their rows and
// columns.
RouteGraph::RouteGraph()
{
    for (const auto& endpoint : endpoints)
    {
        auto node = graph.addNode (std::make_unique<RouteNodeProcessor> (juce::String::fromUTF8 (endpoint.caption)),
                                   NodeID (endpoint.id));
        node->properties.set ("x", endpoint.x);
        node->properties.set ("y", endpoint.y);
    }
}

RouteGraph::Connection RouteGraph::connection (juce::uint32 sourceNode, int sourceChannel, juce::uint32 destinationNode,
                                               int destinationChannel)
{
    return {{NodeID (sourceNode), sourceChannel}, {NodeID (destinationNode), destinationChannel}};
}

// Each endpoint processor has an input and an output bus, so the graph alone would accept WIN IN
// as a source; the cell test refuses it, because node 1 has rows but no columns.
bool RouteGraph::canConnect (const Connection& c) const
{
    const RouteMatrix::Route route{c.source.nodeID.uid, c.source.channelIndex, c.destination.nodeID.uid,
                                   c.destination.channelIndex};
    return RouteMatrix::cellOf (route).has_value() && graph.canConnect (c);
}

std::optional<int> RouteGraph::cellOf (const Connection& c)
{
    return RouteMatrix::cellOf (
        {c.source.nodeID.uid, c.source.channelIndex, c.destination.nodeID.uid, c.destination.channelIndex});
}

bool RouteGraph::connect (const Connection& c)
{
    const auto cell = cellOf (c);
    // The cell is tested first, as it is dereferenced last; a connection without one never reaches
    // the graph.
    const bool added = cell && graph.canConnect (c) && setCell (*cell, true);
    changed (added);
    return added;
}

bool RouteGraph::disconnect (const Connection& c)
{
    const auto cell = cellOf (c);
    // A connection without a cell has no entry in routes, so removing it from the graph is enough.
    const bool removed = cell ? setCell (*cell, false) : graph.removeConnection (c, lazyUpdate);
    changed (removed);
    return removed;
}

// The graph drops the node's connections in one call and reports only whether there were some, so
// the cells are rebuilt from what is left.
bool RouteGraph::disconnectNode (juce::uint32 nodeId)
{
    const bool removed = graph.disconnectNode (NodeID (nodeId), lazyUpdate);
    if (removed)
        syncRoutes();
    changed (removed);
    return removed;
}

// Sends no message itself; the callers do that once they are done. Cell 560, for example, is row
// 20, column 0, which is WIN OUT:0 to DEVICE OUT:0. When the graph refuses, the cell keeps its
// value.
bool RouteGraph::setCell (int cell, bool connected)
{
    const auto route = RouteMatrix::routeOf (cell);
    const auto c = connection (route.sourceNode, route.sourceChannel, route.destinationNode, route.destinationChannel);
    const bool done = connected ? graph.addConnection (c, lazyUpdate) : graph.removeConnection (c, lazyUpdate);
    if (done)
        routes.cells[static_cast<size_t> (cell)] = connected ? 1 : 0;
    return done;
}

void RouteGraph::syncRoutes()
{
    routes = {};
    for (const auto& c : graph.getConnections())
        if (const auto cell = cellOf (c))
            routes.cells[static_cast<size_t> (*cell)] = 1;
}

void RouteGraph::changed (bool anything)
{
    if (anything)
        sendChangeMessage();
}

juce::String RouteGraph::nodeLabel (juce::uint32 nodeId)
{
    for (const auto& endpoint : endpoints)
        if (endpoint.id == nodeId)
            return endpoint.label;
    return "Unknown";
}

RouteMatrix RouteGraph::buildRouteMatrix() const
{
    RouteMatrix matrix;
    for (const auto& c : graph.getConnections())
    {
        DebugLog::write (nodeLabel (c.source.nodeID.uid) + ":" + juce::String (c.source.channelIndex) + "->" +
                         nodeLabel (c.destination.nodeID.uid) + ":" + juce::String (c.destination.channelIndex) + "\n");
        matrix.set ({c.source.nodeID.uid, c.source.channelIndex, c.destination.nodeID.uid, c.destination.channelIndex});
    }
    return matrix;
}

void RouteGraph::applyRouteMatrix (const RouteMatrix& matrix)
{
    bool anything = false;
    for (size_t cell = 0; cell < matrix.cells.size(); ++cell)
    {
        const bool wanted = matrix.cells[cell] != 0;
        // Cells are compared as connected or not, so a wanted 5 and a held 1 are equal. In the
        // line below, setCell stands left of the || so that it still runs after an earlier cell
        // has changed.
        if (wanted != (routes.cells[cell] != 0))
            anything = setCell (static_cast<int> (cell), wanted) || anything;
    }
    changed (anything);
}

std::optional<RouteMatrix> RouteGraph::readRouteMatrix (DriverChannel& channel)
{
    DriverChannel::CommandBlock input{};
    DriverChannel::CommandBlock output{};
    DriverFrame::putWord (input.data(), routingReadCommand);
    if (channel.commandRequest (input, output) != 0)
        return std::nullopt;
    // The reply's matrix starts at byte 0, unlike the write request, where it follows the command
    // word.
    return RouteMatrix::readFrom (output.data());
}

bool RouteGraph::readRoutesFromDriver (DriverChannel& channel)
{
    const auto read = readRouteMatrix (channel);
    applyRouteMatrix (read.value_or (RouteMatrix()));
    // The result is what tells a failed read from a driver whose cells are all zero, as the graph
    // ends up empty in both cases.
    return read.has_value();
}

bool RouteGraph::sendRoutesToDriver (DriverChannel& channel) const
{
    return sendRouteMatrix (channel, buildRouteMatrix());
}

bool RouteGraph::sendRouteMatrix (DriverChannel& channel, const RouteMatrix& matrix)
{
    DriverChannel::CommandBlock input{};
    DriverChannel::CommandBlock output{};
    DriverFrame::putWord (input.data(), routingWriteCommand);
    // The command word fills the first 4 bytes; the 784 cells take the next 3136, so the block
    // must hold at least 3140 bytes.
    matrix.writeTo (input.data() + 4);
    return channel.commandRequest (input, output) == 0;
}
