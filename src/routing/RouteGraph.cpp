// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/RouteGraph.h"

#include "device/DriverChannel.h"
#include "device/DriverFrame.h"
#include "platform/DebugLog.h"
#include "routing/MyProcessor.h"

namespace
{
struct Endpoint
{
    juce::uint32 id;
    const char* caption;
    const char* label;
    double x, y;
};

const Endpoint endpoints[] = {
    {RouteGraph::winIn, "电脑录音", "WIN IN", 0.25, 0.9},
    {RouteGraph::winOut, "电脑播放", "WIN OUT", 0.75, 0.9},
    {RouteGraph::asioIn, "机架输入", "ASIO IN", 0.63, 0.1},
    {RouteGraph::asioOut, "机架输出", "ASIO OUT", 0.88, 0.1},
    {RouteGraph::deviceIn, "声卡输入", "DEVICE IN", 0.13, 0.1},
    {RouteGraph::deviceOut, "声卡输出", "DEVICE OUT", 0.38, 0.1},
};

using NodeID = juce::AudioProcessorGraph::NodeID;

// The graph is never played, so its render order is rebuilt lazily, once after a burst.
constexpr auto lazyUpdate = juce::AudioProcessorGraph::UpdateKind::async;
} // namespace

RouteGraph::RouteGraph()
{
    for (const auto& endpoint : endpoints)
    {
        auto node = graph.addNode (std::make_unique<MyProcessor> (juce::String::fromUTF8 (endpoint.caption)),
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

bool RouteGraph::canConnect (const Connection& c) const
{
    const RouteMatrix::Route route{c.source.nodeID.uid, c.source.channelIndex, c.destination.nodeID.uid,
                                   c.destination.channelIndex};
    return RouteMatrix::cellOf (route).has_value() && graph.canConnect (c);
}

bool RouteGraph::connect (const Connection& c)
{
    const bool added = canConnect (c) && graph.addConnection (c, lazyUpdate);
    changed (added);
    return added;
}

bool RouteGraph::disconnect (const Connection& c)
{
    const bool removed = graph.removeConnection (c, lazyUpdate);
    changed (removed);
    return removed;
}

bool RouteGraph::disconnectNode (juce::uint32 nodeId)
{
    const bool removed = graph.disconnectNode (NodeID (nodeId), lazyUpdate);
    changed (removed);
    return removed;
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
    for (int cell = 0; cell < RouteMatrix::cellCount; ++cell)
    {
        const auto route = RouteMatrix::routeOf (cell);
        const auto c =
            connection (route.sourceNode, route.sourceChannel, route.destinationNode, route.destinationChannel);
        if (matrix.cells[static_cast<size_t> (cell)] != 0)
            anything = graph.addConnection (c, lazyUpdate) || anything;
        else
            anything = graph.removeConnection (c, lazyUpdate) || anything;
    }
    changed (anything);
}

bool RouteGraph::readRoutesFromDriver (DriverChannel& channel)
{
    DriverChannel::CommandBlock input{};
    DriverChannel::CommandBlock output{};
    DriverFrame::putWord (input.data(), routingReadCommand);

    const bool ok = channel.commandRequest (input, output) == 0;
    applyRouteMatrix (ok ? RouteMatrix::readFrom (output.data()) : RouteMatrix());
    return ok;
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
    matrix.writeTo (input.data() + 4);
    return channel.commandRequest (input, output) == 0;
}
