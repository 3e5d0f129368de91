// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/DriverParam.h"

// Builds get requests for the driver's parameter items and wraps a successful status reply,
// turning any nonzero result into an empty optional.
int DriverParam::get (DriverRequests::Link& link, Item item, DriverChannel::ParamBlock& reply)
{
    return link.param (DriverChannel::makeParam (operationGet, item), reply);
}

std::optional<DriverStatus> DriverParam::readStatus (DriverRequests::Link& link)
{
    DriverChannel::ParamBlock reply{};
    if (get (link, status, reply) != 0)
        return std::nullopt;
    return DriverStatus (reply);
}
