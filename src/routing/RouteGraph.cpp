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

using Connection = juce::AudioProcessorGraph::Connection;
using NodeID = juce::AudioProcessorGraph::NodeID;

Connection connectionFor (const RouteMatrix::Route& route)
{
    return {{NodeID (route.sourceNode), route.sourceChannel},
            {NodeID (route.destinationNode), route.destinationChannel}};
}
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
    // Rebuilding the graph's render order once afterwards is enough; it never plays audio.
    const auto update = juce::AudioProcessorGraph::UpdateKind::async;
    for (int cell = 0; cell < RouteMatrix::cellCount; ++cell)
    {
        const auto connection = connectionFor (RouteMatrix::routeOf (cell));
        if (matrix.cells[static_cast<size_t> (cell)] != 0)
            graph.addConnection (connection, update);
        else
            graph.removeConnection (connection, update);
    }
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
