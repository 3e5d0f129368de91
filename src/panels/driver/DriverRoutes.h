// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverChannel.h"
#include "routing/RouteMatrix.h"

#include <optional>

// The routing read and write of the driver pages. A null or closed channel sends nothing.
class DriverRoutes
{
public:
    // The driver's routing matrix, or nothing when the read failed.
    static std::optional<RouteMatrix> read (DriverChannel* channel);

    // True when the driver took the matrix.
    static bool write (DriverChannel* channel, const RouteMatrix& matrix);
};
