// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routing/RouteMatrix.h"

class DriverChannel;

#include <juce_audio_processors/juce_audio_processors.h>

// The routing editor's model: a processor graph of six fixed endpoints with one connection
// per set cell of the driver's routing matrix.
class RouteGraph
{
public:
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

    juce::AudioProcessorGraph& getGraph() { return graph; }
    const juce::AudioProcessorGraph& getGraph() const { return graph; }

    // "WIN IN", "WIN OUT", "ASIO IN", "ASIO OUT", "DEVICE IN", "DEVICE OUT" or "Unknown".
    static juce::String nodeLabel (juce::uint32 nodeId);

    // One cell per connection between a source and a destination endpoint; writes a debug
    // line such as "WIN OUT:0->DEVICE OUT:1" per connection.
    RouteMatrix buildRouteMatrix() const;

    // Makes the connections equal to the matrix: every cell is visited, so a matrix equal
    // to the current connections changes nothing.
    void applyRouteMatrix (const RouteMatrix& matrix);

    // Routing read (command 7): applies the driver's matrix, or an all-zero matrix when the
    // request fails, so the graph never shows routes the driver may not have.
    bool readRoutesFromDriver (DriverChannel& channel);

    // Routing write (command 8) of the graph's connections.
    bool sendRoutesToDriver (DriverChannel& channel) const;

    // Routing write of any matrix, e.g. a mode's default routes.
    static bool sendRouteMatrix (DriverChannel& channel, const RouteMatrix& matrix);

    static constexpr uint32_t routingReadCommand = 7;
    static constexpr uint32_t routingWriteCommand = 8;

private:
    juce::AudioProcessorGraph graph;
};
