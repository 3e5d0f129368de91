// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/DriverParam.h"

int DriverParam::set (DriverChannel* channel, Item item, std::initializer_list<uint32_t> values)
{
    if (channel == nullptr)
        return DriverChannel::closedResult;
    DriverChannel::ParamBlock reply{};
    return channel->paramRequest (DriverChannel::makeParam (operationSet, item, values), reply);
}

int DriverParam::get (DriverChannel* channel, Item item, DriverChannel::ParamBlock& reply)
{
    if (channel == nullptr)
        return DriverChannel::closedResult;
    return channel->paramRequest (DriverChannel::makeParam (operationGet, item), reply);
}

std::optional<DriverStatus> DriverParam::readStatus (DriverChannel* channel)
{
    DriverChannel::ParamBlock reply{};
    if (get (channel, status, reply) != 0)
        return std::nullopt;
    return DriverStatus (reply);
}
