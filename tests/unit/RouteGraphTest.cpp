// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/RouteGraph.h"
#include "DriverChannelFake.h"
#include "platform/DebugLog.h"
#include "routing/RouteNodeProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{
using Connection = juce::AudioProcessorGraph::Connection;
using NodeID = juce::AudioProcessorGraph::NodeID;

// Takes plain numbers so that the tables below stay readable. Nothing is checked here, which lets
// a test build connections the graph has to refuse.
Connection connection (juce::uint32 source, int sourceChannel, juce::uint32 destination, int destinationChannel)
{
    return {{NodeID (source), sourceChannel}, {NodeID (destination), destinationChannel}};
}

// Counts notifications and keeps nothing else, so a test can tell one announcement from several.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (RouteGraph, NodesCaptionsChannelsAndPositions)
{
    RouteGraph routes;
    // A new graph must already hold these six nodes. The caption is the processor's name, the
    // label is what the debug lines print, and x and y are stored as fractions between 0 and 1.
    const struct
    {
        juce::uint32 id;
        const char* caption;
        const char* label;
        int channels;
        double x, y;
    } nodes[] = {
        {1, "电脑录音", "WIN IN", 12, 0.25, 0.9},   {2, "电脑播放", "WIN OUT", 12, 0.75, 0.9},
        {3, "机架输入", "ASIO IN", 8, 0.63, 0.1},   {4, "机架输出", "ASIO OUT", 8, 0.88, 0.1},
        {5, "声卡输入", "DEVICE IN", 8, 0.13, 0.1}, {6, "声卡输出", "DEVICE OUT", 8, 0.38, 0.1},
    };
    ASSERT_EQ (routes.getGraph().getNumNodes(), 6);
    for (const auto& n : nodes)
    {
        auto* node = routes.getGraph().getNodeForId (NodeID (n.id));
        ASSERT_NE (node, nullptr);
        EXPECT_EQ (node->getProcessor()->getName(), juce::String::fromUTF8 (n.caption));
        EXPECT_EQ (node->getProcessor()->getTotalNumInputChannels(), n.channels) << n.label;
        EXPECT_EQ (node->getProcessor()->getTotalNumOutputChannels(), n.channels) << n.label;
        EXPECT_DOUBLE_EQ ((double)node->properties["x"], n.x);
        EXPECT_DOUBLE_EQ ((double)node->properties["y"], n.y);
        EXPECT_EQ (RouteGraph::nodeLabel (n.id), n.label);
    }
    // 0 and 7 lie just outside the valid ids 1 to 6.
    EXPECT_EQ (RouteGraph::nodeLabel (0), "Unknown");
    EXPECT_EQ (RouteGraph::nodeLabel (7), "Unknown");

    // The channel set is chosen from the name. The two-character word inside a longer name gives
    // 12 channels, while its first character alone gives 8.
    EXPECT_EQ (RouteNodeProcessor::channelSetFor (juce::String::fromUTF8 ("我的电脑X")).size(), 12);
    EXPECT_EQ (RouteNodeProcessor::channelSetFor (juce::String::fromUTF8 ("电")).size(), 8);
}

TEST (RouteGraph, ConnectionsSetTheirCellsAndDebugLines)
{
    // A cell is source column + 28 * destination row. Columns run WIN OUT 0-11, ASIO OUT 12-19,
    // DEVICE IN 20-27, and rows run WIN IN 0-11, ASIO IN 12-19, DEVICE OUT 20-27. DEVICE IN 7 to
    // WIN IN 11 is therefore 27 + 28 * 11 = 335.
    const struct
    {
        juce::uint32 source;
        int sourceChannel;
        juce::uint32 destination;
        int destinationChannel;
        int cell;
        const char* line;
    } cases[] = {
        {2, 0, 6, 1, 588, "WIN OUT:0->DEVICE OUT:1"},   {5, 7, 1, 11, 335, "DEVICE IN:7->WIN IN:11"},
        {4, 0, 1, 0, 12, "ASIO OUT:0->WIN IN:0"},       {2, 11, 3, 7, 11 + 28 * 19, "WIN OUT:11->ASIO IN:7"},
        {5, 0, 6, 0, 580, "DEVICE IN:0->DEVICE OUT:0"}, {4, 7, 3, 0, 348 + 7, "ASIO OUT:7->ASIO IN:0"},
    };
    for (const auto& c : cases)
    {
        RouteGraph routes;
        ASSERT_TRUE (routes.connect (connection (c.source, c.sourceChannel, c.destination, c.destinationChannel)));
        // Capturing starts after connect, so the one expected line comes from building the matrix.
        DebugLog::Capture log;
        const auto matrix = routes.buildRouteMatrix();
        EXPECT_EQ (matrix.connectedCells(), std::vector<int>{c.cell}) << c.line;
        EXPECT_EQ (log.lines(), juce::StringArray (c.line));
    }
}

TEST (RouteGraph, MatrixCellTwelveGivesExactlyOneConnection)
{
    RouteGraph routes;
    RouteMatrix matrix;
    // Column 12 in row 0, which is the first ASIO OUT channel into the first WIN IN channel.
    matrix.cells[12] = 1;
    routes.applyRouteMatrix (matrix);
    const auto connections = routes.getGraph().getConnections();
    ASSERT_EQ (connections.size(), 1u);
    EXPECT_EQ (connections[0], connection (RouteGraph::asioOut, 0, RouteGraph::winIn, 0));
}

TEST (RouteGraph, ConnectRefusesWhatTheGraphAndTheMatrixCannotHold)
{
    // Connections the graph itself would accept are refused too when the matrix has no cell for
    // them, as they would be lost on the way to the driver. Channel 8 is the first one past an
    // 8-channel node.
    RouteGraph routes;
    const struct
    {
        Connection connection;
        const char* why;
    } refused[] = {
        {connection (2, 0, 2, 1), "same node"},
        {connection (4, 8, 3, 0), "source channel out of range"},
        {connection (2, 0, 6, 8), "destination channel out of range"},
        {connection (9, 0, 1, 0), "no such node"},
        {connection (1, 0, 2, 0), "from a destination to a source: no cell in the matrix"},
        {connection (5, 0, 4, 0), "between two sources"},
    };
    for (const auto& r : refused)
    {
        EXPECT_FALSE (routes.canConnect (r.connection)) << r.why;
        EXPECT_FALSE (routes.connect (r.connection)) << r.why;
    }
    // Channel 11 is the last one on both WIN nodes, so this is the highest pair between them that
    // must still be accepted.
    EXPECT_TRUE (routes.canConnect (connection (2, 11, 1, 11)));
    EXPECT_TRUE (routes.connect (connection (2, 11, 1, 11)));
    EXPECT_FALSE (routes.canConnect (connection (2, 11, 1, 11))) << "duplicate";
    EXPECT_FALSE (routes.connect (connection (2, 11, 1, 11))) << "duplicate";
    // The refused attempts and the duplicate have left no trace: the one accepted connection is
    // all there is.
    EXPECT_EQ (routes.getConnections(), std::vector<Connection>{connection (2, 11, 1, 11)});
}

TEST (RouteGraph, DisconnectAndDisconnectNode)
{
    RouteGraph routes;
    // Starts from a known set of 14 routes, and the counts below follow from it: 14 - 1 = 13, 13 -
    // 4 = 9, 9 - 4 = 5.
    routes.applyRouteMatrix (RouteMatrix::softwareModeDefault());
    ASSERT_EQ (routes.getConnections().size(), 14u);

    EXPECT_TRUE (routes.disconnect (connection (RouteGraph::asioOut, 0, RouteGraph::winIn, 0)));
    EXPECT_FALSE (routes.disconnect (connection (RouteGraph::asioOut, 0, RouteGraph::winIn, 0))) << "already gone";
    EXPECT_EQ (routes.getConnections().size(), 13u);

    // DEVICE IN feeds WIN IN 0, 1 and ASIO IN 0, 1: all four go, the other nine stay.
    EXPECT_TRUE (routes.disconnectNode (RouteGraph::deviceIn));
    EXPECT_EQ (routes.getConnections().size(), 9u);
    for (const auto& c : routes.getConnections())
        EXPECT_NE (c.source.nodeID.uid, (juce::uint32)RouteGraph::deviceIn);
    // The result tells whether anything was removed, not whether the node exists.
    EXPECT_FALSE (routes.disconnectNode (RouteGraph::deviceIn)) << "nothing left to remove";

    // A destination loses what feeds it.
    EXPECT_TRUE (routes.disconnectNode (RouteGraph::deviceOut));
    for (const auto& c : routes.getConnections())
        EXPECT_NE (c.destination.nodeID.uid, (juce::uint32)RouteGraph::deviceOut);
    EXPECT_EQ (routes.getConnections().size(), 5u);
}

TEST (RouteGraph, ListenersHearEveryChangeAndNothingElse)
{
    RouteGraph routes;
    ChangeCounter counter;
    routes.addChangeListener (&counter);
    // Delivers a waiting notification at once, without a message loop, then resets the counter so
    // that each call counts from zero.
    const auto heard = [&]
    {
        routes.dispatchPendingMessages();
        const int changes = counter.changes;
        counter.changes = 0;
        return changes;
    };

    // The rows run in order and each builds on the graph the previous one left: the second connect
    // is a duplicate because of the first. The lambdas that apply a matrix return the expected
    // flag themselves, so for them the listener count is the real check.
    const struct
    {
        const char* edit;
        std::function<bool()> run;
        bool changes;
    } edits[] = {
        {"connect", [&] { return routes.connect (connection (2, 0, 6, 1)); }, true},
        {"connect again", [&] { return routes.connect (connection (2, 0, 6, 1)); }, false},
        {"refused connect", [&] { return routes.connect (connection (1, 0, 2, 0)); }, false},
        {"disconnect", [&] { return routes.disconnect (connection (2, 0, 6, 1)); }, true},
        {"disconnect absent", [&] { return routes.disconnect (connection (2, 0, 6, 1)); }, false},
        {"apply a matrix",
         [&]
         {
             routes.applyRouteMatrix (RouteMatrix::hardwareModeDefault());
             return true;
         },
         true},
        {"apply the same matrix",
         [&]
         {
             routes.applyRouteMatrix (RouteMatrix::hardwareModeDefault());
             return false;
         },
         false},
        {"disconnect a node", [&] { return routes.disconnectNode (RouteGraph::winOut); }, true},
        {"disconnect it again", [&] { return routes.disconnectNode (RouteGraph::winOut); }, false},
    };
    for (const auto& e : edits)
    {
        // The edit has to run before heard() is called, which would otherwise find nothing
        // waiting.
        EXPECT_EQ (e.run(), e.changes) << e.edit;
        EXPECT_EQ (heard(), e.changes ? 1 : 0) << e.edit;
    }

    // A burst of edits is announced once.
    routes.connect (connection (2, 0, 6, 0));
    // None of these edits is dispatched in between, so their notifications merge into one.
    routes.connect (connection (2, 1, 6, 1));
    routes.disconnect (connection (2, 0, 6, 0));
    EXPECT_EQ (heard(), 1);
    // The counter is declared after the graph and destroyed before it, so it is removed while both
    // still exist.
    routes.removeChangeListener (&counter);
}

TEST (RouteGraph, RandomMatricesRoundTrip)
{
    // The fixed seed gives the same matrices on each run, so a failing round can be repeated.
    std::mt19937 random (1234);
    // One graph serves all rounds, so applying a matrix must also remove the routes of the round
    // before.
    RouteGraph routes;
    for (int round = 0; round < 50; ++round)
    {
        RouteMatrix matrix;
        // A percentage from 0 to 99, which varies the rounds from empty to nearly full.
        const int density = (int)(random() % 100);
        // Setting the lowest bit keeps a chosen cell from being zero, as 6 becomes 7. The values
        // are otherwise arbitrary and may be negative.
        for (auto& cell : matrix.cells)
            cell = (int)(random() % 100) < density ? (int32_t)random() | 1 : 0;

        routes.applyRouteMatrix (matrix);
        const auto built = routes.buildRouteMatrix();
        // Any nonzero cell counts as a route, and the graph keeps no cell values, so each one
        // comes back as 1.
        for (int i = 0; i < RouteMatrix::cellCount; ++i)
            ASSERT_EQ (built.cells[(size_t)i], matrix.cells[(size_t)i] != 0 ? 1 : 0)
                << "round " << round << " cell " << i;
    }
}

TEST (RouteMatrix, BytesAreLittleEndianCells)
{
    // Cell 1 takes bytes 4 to 7, and -2 is stored as FE FF FF FF. The last cell, 783, starts at
    // byte 783 * 4 = 3132 with its lowest byte, 04.
    RouteMatrix matrix;
    matrix.cells[0] = 1;
    matrix.cells[1] = -2;
    matrix.cells[783] = 0x01020304;
    std::array<uint8_t, RouteMatrix::byteCount> bytes{};
    matrix.writeTo (bytes.data());
    EXPECT_EQ (bytes[0], 1);
    EXPECT_EQ (bytes[4], 0xFE);
    EXPECT_EQ (bytes[7], 0xFF);
    EXPECT_EQ (bytes[3132], 0x04);
    EXPECT_EQ (bytes[3135], 0x01);
    // Unlike the trip through the graph, the byte form keeps exact values, so -2 must come back as
    // -2.
    EXPECT_EQ (RouteMatrix::readFrom (bytes.data()), matrix);
}

TEST (RouteMatrix, DefaultMatricesHoldTheirRoutes)
{
    // connectedCells lists cells in ascending order, so the order here matters. 560 and 562 feed
    // WIN OUT 0 and 2 into DEVICE OUT 0, while 589 and 591 feed 1 and 3 into DEVICE OUT 1.
    EXPECT_EQ (RouteMatrix::hardwareModeDefault().connectedCells(),
               (std::vector<int>{20, 21 + 28, 560 + 0 * 28, 560 + 2, 560 + 1 + 28, 560 + 3 + 28}));
    const auto software = RouteMatrix::softwareModeDefault().connectedCells();
    EXPECT_EQ (software.size(), 14u);
    // Checks for twelve of the 14 cells, while the size above fixes the total. 336 + 2 + 56 is
    // column 2 in row 14, WIN OUT 2 into ASIO IN 2.
    for (int cell :
         {12, 13 + 28, 22, 23 + 28, 356, 357 + 28, 336 + 2 + 56, 336 + 5 + 140, 572, 573 + 28, 560, 561 + 28})
        EXPECT_NE (std::find (software.begin(), software.end(), cell), software.end()) << cell;
}

TEST (RouteGraph, DriverReadAndWrite)
{
    auto world = std::make_shared<FakeDriverWorld>();
    world->addDriver ("0001", "/run/devices/0001/global");
    // The channel owns its devices but shares the world with the test, which can then inspect what
    // was sent and switch failures on.
    DriverChannel channel (std::make_unique<FakeDriverDevices> (world));
    ASSERT_TRUE (channel.open());

    RouteGraph routes;
    routes.applyRouteMatrix (RouteMatrix::hardwareModeDefault());
    ASSERT_TRUE (routes.sendRoutesToDriver (channel));
    {
        // The fake's records are read under its lock. The enclosing block releases it before the
        // channel is used again.
        const std::lock_guard<std::mutex> g (world->lock);
        ASSERT_EQ (world->sentCodes.back(), DriverFrame::commandCode);
        const auto& sent = world->sentInputs.back();
        ASSERT_EQ (sent.size(), 4096u);
        // The frame is 4096 bytes long, with a command word of 8 first and the matrix from byte 4
        // on.
        EXPECT_EQ (DriverFrame::getWord (sent.data()), 8u);
        EXPECT_EQ (RouteMatrix::readFrom (sent.data() + 4), RouteMatrix::hardwareModeDefault());
    }

    // A failed read empties the graph rather than keep routes the driver may not have.
    world->setFailing (true);
    // The graph still holds the hardware routes at this point, so finding it empty afterwards
    // shows that the failed read cleared it.
    EXPECT_FALSE (routes.readRoutesFromDriver (channel));
    EXPECT_TRUE (routes.getGraph().getConnections().empty());
    EXPECT_FALSE (routes.sendRoutesToDriver (channel));

    // Fills the graph again, as the check after closing the channel would otherwise pass on a
    // graph that was already empty.
    routes.applyRouteMatrix (RouteMatrix::softwareModeDefault());
    channel.close();
    EXPECT_FALSE (routes.readRoutesFromDriver (channel));
    EXPECT_TRUE (routes.getGraph().getConnections().empty());
}
