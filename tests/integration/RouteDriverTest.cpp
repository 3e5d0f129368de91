// SPDX-License-Identifier: GPL-3.0-or-later
// The routing graph against the simulator's driver over the real control socket.
#include "device/DriverChannel.h"
#include "platform/SocketDriverDevices.h"
#include "routing/RouteGraph.h"
#include "support/SimulatorFixture.h"

#include <gtest/gtest.h>

namespace
{
using Connection = juce::AudioProcessorGraph::Connection;
using NodeID = juce::AudioProcessorGraph::NodeID;
} // namespace

// Sends routes from a RouteGraph through an open DriverChannel to the simulated driver and reads
// them back into graphs. The driver holds the state between the two: driverCells shows what was
// stored, and client changes it from outside.
class RouteDriverTest : public SimulatorFixture
{
};

TEST_F (RouteDriverTest, GraphChangeIsSentAndReadBack)
{
    DriverChannel channel{std::make_unique<SocketDriverDevices>()};
    ASSERT_TRUE (channel.open());

    RouteGraph editor;
    ASSERT_TRUE (editor.connect ({{NodeID (2), 0}, {NodeID (6), 1}}));
    ASSERT_TRUE (editor.connect ({{NodeID (5), 7}, {NodeID (1), 11}}));
    ASSERT_TRUE (editor.sendRoutesToDriver (channel));
    // A cell is 28 * row + column, with the destination as row and the source as column. Node 1
    // channel 11 is row 11 and node 5 channel 7 column 27, giving 335; row 21, column 0 gives 588.
    EXPECT_EQ (driverCells(), (std::vector<int>{335, 588}));

    // The card changes a route on its own; a second graph follows the driver.
    client ("set", "driver", "cell", "0", "12", "1");
    RouteGraph follower;
    ASSERT_TRUE (follower.readRoutesFromDriver (channel));
    const auto connections = follower.getGraph().getConnections();
    ASSERT_EQ (connections.size(), 3u);
    EXPECT_TRUE (follower.getGraph().isConnected (Connection{{NodeID (4), 0}, {NodeID (1), 0}}));
    EXPECT_TRUE (follower.getGraph().isConnected (Connection{{NodeID (2), 0}, {NodeID (6), 1}}));
}

TEST_F (RouteDriverTest, DefaultMatricesAsTheDriverStoresThem)
{
    DriverChannel channel{std::make_unique<SocketDriverDevices>()};
    ASSERT_TRUE (channel.open());
    // Both go over one channel, so the second matrix must replace the first and not add to it.
    for (const auto& matrix : {RouteMatrix::hardwareModeDefault(), RouteMatrix::softwareModeDefault()})
    {
        ASSERT_TRUE (RouteGraph::sendRouteMatrix (channel, matrix));
        EXPECT_EQ (driverCells(), matrix.connectedCells());
    }
}

TEST_F (RouteDriverTest, DriverGoneEmptiesTheGraph)
{
    DriverChannel channel{std::make_unique<SocketDriverDevices>()};
    ASSERT_TRUE (channel.open());
    RouteGraph editor;
    ASSERT_TRUE (RouteGraph::sendRouteMatrix (channel, RouteMatrix::softwareModeDefault()));
    // Filled with 14 routes first, so that the empty graph below shows the failed read cleared it.
    ASSERT_TRUE (editor.readRoutesFromDriver (channel));
    EXPECT_EQ (editor.getGraph().getConnections().size(), 14u);

    client ("driver", "down");
    EXPECT_FALSE (editor.readRoutesFromDriver (channel));
    EXPECT_TRUE (editor.getGraph().getConnections().empty());
}
