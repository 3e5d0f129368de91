// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/DriverRoutes.h"

#include "device/DriverFrame.h"
#include "routing/RouteGraph.h"

// Exchanges the whole routing matrix with the driver through a channel that may be null.
std::optional<RouteMatrix> DriverRoutes::read (DriverChannel* channel)
{
    if (channel == nullptr)
        return std::nullopt;
    DriverChannel::CommandBlock input{};
    DriverChannel::CommandBlock output{};
    // The command goes in the first word of a zeroed block; the output is parsed only after a
    // result of 0.
    DriverFrame::putWord (input.data(), RouteGraph::routingReadCommand);
    if (channel->commandRequest (input, output) != 0)
        return std::nullopt;
    return RouteMatrix::readFrom (output.data());
}

bool DriverRoutes::write (DriverChannel* channel, const RouteMatrix& matrix)
{
    return channel != nullptr && RouteGraph::sendRouteMatrix (*channel, matrix);
}
