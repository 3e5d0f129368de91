// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DriverClient.h"

// Passes work on to a DriverRequests object that it does not own, and does nothing when that
// pointer is null. Work and route writes go out with the alive flag, which the destructor sets to
// false; a route reset goes without it.
DriverClient::DriverClient (DriverRequests* r) : requests (r) {}

DriverClient::~DriverClient()
{
    *alive = false;
}

void DriverClient::post (std::string key, DriverRequests::Work work)
{
    if (requests == nullptr)
        return;
    DriverRequests::Request request;
    request.key = std::move (key);
    request.work = std::move (work);
    request.receiver = alive;
    requests->post (std::move (request));
}

void DriverClient::postRouteWrite (DriverRequests::RouteWrite write, std::function<void (int)> onReply)
{
    if (requests != nullptr)
        requests->postRouteWrite (std::move (write), alive, std::move (onReply));
}

void DriverClient::postRouteReset (const RouteMatrix& matrix)
{
    if (requests != nullptr)
        requests->postRouteReset (matrix);
}
