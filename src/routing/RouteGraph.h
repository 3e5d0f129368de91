// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routing/RouteMatrix.h"

class DriverChannel;

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The routing editor's model: a processor graph of six fixed endpoints with one connection
// per set cell of the driver's routing matrix. Every change of its connections goes through
// it and is announced to its change listeners (asynchronously, one message per burst), so a
// view only draws it and turns gestures into these edits.
class RouteGraph : public juce::ChangeBroadcaster
{
public:
    using Connection = juce::AudioProcessorGraph::Connection;

    enum NodeId : juce::uint32
    {
        winIn = 1,
        winOut,
        asioIn,
        asioOut,
        deviceIn,
        deviceOut
    };

    RouteGraph();

    const juce::AudioProcessorGraph& getGraph() const { return graph; }
    std::vector<Connection> getConnections() const { return graph.getConnections(); }

    static Connection connection (juce::uint32 sourceNode, int sourceChannel, juce::uint32 destinationNode,
                                  int destinationChannel);

    // Whether the graph would accept the connection: both nodes exist and differ, both
    // channels exist and the connection does not yet; and it runs from a source endpoint to
    // a destination endpoint, as only such a connection has a cell in the matrix.
    bool canConnect (const Connection& connection) const;

    // False when the graph refuses the connection (see canConnect).
    bool connect (const Connection& connection);
    // False when there was no such connection.
    bool disconnect (const Connection& connection);
    // Removes every connection to and from the node; false when it had none.
    bool disconnectNode (juce::uint32 nodeId);

    // "WIN IN", "WIN OUT", "ASIO IN", "ASIO OUT", "DEVICE IN", "DEVICE OUT" or "Unknown".
    static juce::String nodeLabel (juce::uint32 nodeId);

    // One cell per connection between a source and a destination endpoint; writes a debug
    // line such as "WIN OUT:0->DEVICE OUT:1" per connection.
    RouteMatrix buildRouteMatrix() const;

    // Makes the connections equal to the matrix. Only the cells that differ from the shown
    // routes touch the graph, so a matrix equal to them costs one comparison.
    void applyRouteMatrix (const RouteMatrix& matrix);

    // The connections as a matrix of 0 and 1, kept in step with every edit.
    const RouteMatrix& getRoutes() const { return routes; }

    // The matrix cell of a connection, or nothing when it has none.
    static std::optional<int> cellOf (const Connection& connection);

    // Routing read (command 7): the driver's matrix, or nothing when the request fails.
    static std::optional<RouteMatrix> readRouteMatrix (DriverChannel& channel);

    // Routing read and apply: applies the driver's matrix, or an all-zero matrix when
    // the request fails, so the graph never shows routes the driver may not have.
    bool readRoutesFromDriver (DriverChannel& channel);

    // Routing write (command 8) of the graph's connections.
    bool sendRoutesToDriver (DriverChannel& channel) const;

    // Routing write of any matrix, e.g. a mode's default routes.
    static bool sendRouteMatrix (DriverChannel& channel, const RouteMatrix& matrix);

    static constexpr uint32_t routingReadCommand = 7;
    static constexpr uint32_t routingWriteCommand = 8;

private:
    void changed (bool anything);
    bool setCell (int cell, bool connected);
    void syncRoutes();

    juce::AudioProcessorGraph graph;
    RouteMatrix routes; // a cell is 1 exactly while the graph holds its connection
};
