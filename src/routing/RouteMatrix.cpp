// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/RouteMatrix.h"

#include "device/DriverFrame.h"

#include <initializer_list>

namespace
{
// Where each endpoint's channels lie: destinations in rows, sources in columns.
struct Block
{
    uint32_t node;
    // The block covers the lines from first to first + channels - 1.
    int first;
    int channels;
};

constexpr Block destinationRows[] = {{1, 0, 12}, {3, 12, 8}, {6, 20, 8}};
constexpr Block sourceColumns[] = {{2, 0, 12}, {4, 12, 8}, {5, 20, 8}};

// Null also means that the node has the wrong direction for the table: node 2 is found among the
// columns but not among the rows.
template <size_t N> const Block* blockOfNode (const Block (&blocks)[N], uint32_t node)
{
    for (const auto& block : blocks)
        if (block.node == node)
            return &block;
    return nullptr;
}

template <size_t N> const Block& blockOfLine (const Block (&blocks)[N], int line)
{
    for (const auto& block : blocks)
        if (line >= block.first && line < block.first + block.channels)
            return block;
    return blocks[N - 1];
}

// These must equal both the ids in the tables above and RouteGraph::NodeId.
constexpr uint32_t winIn = 1, winOut = 2, asioIn = 3, asioOut = 4, deviceIn = 5, deviceOut = 6;

RouteMatrix withRoutes (std::initializer_list<RouteMatrix::Route> routes)
{
    RouteMatrix matrix;
    for (const auto& route : routes)
        matrix.set (route);
    return matrix;
}
} // namespace

std::optional<int> RouteMatrix::cellOf (const Route& route)
{
    const auto* row = blockOfNode (destinationRows, route.destinationNode);
    const auto* column = blockOfNode (sourceColumns, route.sourceNode);
    if (row == nullptr || column == nullptr)
        return std::nullopt;
    if (route.destinationChannel < 0 || route.destinationChannel >= row->channels || route.sourceChannel < 0 ||
        route.sourceChannel >= column->channels)
        return std::nullopt;
    // WIN OUT 1 to DEVICE OUT 1 is column 0 + 1 and row 20 + 1, so the cell is 1 + 28 * 21 = 589.
    return column->first + route.sourceChannel + side * (row->first + route.destinationChannel);
}

// The inverse of cellOf: 589 / 28 gives row 21 and 589 % 28 column 1, so DEVICE OUT 1 and WIN OUT
// 1. The cell must be 0 to 783; it is not checked here.
RouteMatrix::Route RouteMatrix::routeOf (int cell)
{
    const int rowLine = cell / side;
    const int columnLine = cell % side;
    const auto& row = blockOfLine (destinationRows, rowLine);
    const auto& column = blockOfLine (sourceColumns, columnLine);
    return {column.node, columnLine - column.first, row.node, rowLine - row.first};
}

std::vector<int> RouteMatrix::connectedCells() const
{
    std::vector<int> connected;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] != 0)
            connected.push_back (static_cast<int> (i));
    return connected;
}

// A route without a cell is ignored silently. The value is stored as given, so 0 disconnects.
void RouteMatrix::set (const Route& route, int32_t value)
{
    if (const auto cell = cellOf (route))
        cells[static_cast<size_t> (*cell)] = value;
}

void RouteMatrix::writeTo (uint8_t* bytes) const
{
    // Cell 589 lands at byte 2356. The cast keeps the bit pattern, so negative cells survive a
    // write and a read.
    for (size_t i = 0; i < cells.size(); ++i)
        DriverFrame::putWord (bytes + 4 * i, static_cast<uint32_t> (cells[i]));
}

RouteMatrix RouteMatrix::readFrom (const uint8_t* bytes)
{
    RouteMatrix matrix;
    for (size_t i = 0; i < matrix.cells.size(); ++i)
        matrix.cells[i] = static_cast<int32_t> (DriverFrame::getWord (bytes + 4 * i));
    return matrix;
}

// A destination may have several sources: WIN OUT 0 and 2 both set a cell in the row of DEVICE OUT
// 0.
RouteMatrix RouteMatrix::hardwareModeDefault()
{
    return withRoutes ({
        {winOut, 0, deviceOut, 0},
        {winOut, 1, deviceOut, 1},
        {deviceIn, 0, winIn, 0},
        {deviceIn, 1, winIn, 1},
        {winOut, 2, deviceOut, 0},
        {winOut, 3, deviceOut, 1},
    });
}

// Here WIN IN 0 is fed by ASIO OUT 0 and DEVICE IN 2, and DEVICE OUT 0 by WIN OUT 0 and ASIO OUT
// 0.
RouteMatrix RouteMatrix::softwareModeDefault()
{
    return withRoutes ({
        {winOut, 0, deviceOut, 0},
        {winOut, 1, deviceOut, 1},
        {asioOut, 0, winIn, 0},
        {asioOut, 1, winIn, 1},
        {deviceIn, 2, winIn, 0},
        {deviceIn, 3, winIn, 1},
        {deviceIn, 0, asioIn, 0},
        {deviceIn, 1, asioIn, 1},
        {winOut, 2, asioIn, 2},
        {winOut, 3, asioIn, 3},
        {winOut, 4, asioIn, 4},
        {winOut, 5, asioIn, 5},
        {asioOut, 0, deviceOut, 0},
        {asioOut, 1, deviceOut, 1},
    });
}
