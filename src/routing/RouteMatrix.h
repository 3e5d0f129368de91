// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The driver's routing state: 28 x 28 signed 32-bit cells, row = destination channel,
// column = source channel, cell index = column + 28 x row. A non-zero cell connects.
class RouteMatrix
{
public:
    static constexpr int side = 28;
    static constexpr int cellCount = side * side;
    static constexpr int byteCount = cellCount * 4;

    // One cell as a connection between two endpoint nodes (ids of the routing graph).
    struct Route
    {
        uint32_t sourceNode;
        int sourceChannel;
        uint32_t destinationNode;
        int destinationChannel;
    };

    std::array<int32_t, cellCount> cells{};

    bool operator== (const RouteMatrix& other) const { return cells == other.cells; }
    bool operator!= (const RouteMatrix& other) const { return cells != other.cells; }

    // The cell standing for a route, or nothing when the pair of nodes or a channel is
    // outside the matrix.
    static std::optional<int> cellOf (const Route& route);
    static Route routeOf (int cell);

    void set (const Route& route, int32_t value = 1);

    // Indices of the non-zero cells, in order.
    std::vector<int> connectedCells() const;

    // Little-endian, as the driver reads and writes it; `bytes` holds byteCount bytes.
    void writeTo (uint8_t* bytes) const;
    static RouteMatrix readFrom (const uint8_t* bytes);

    // The routing a card starts from in hardware mode and in software mode.
    static RouteMatrix hardwareModeDefault();
    static RouteMatrix softwareModeDefault();
};
