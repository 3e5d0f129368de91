// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemDriverDevices.h"

#include "platform/SocketDriverDevices.h"

// Chooses the socket-based devices, built without a fixed folder to search.
std::unique_ptr<DriverDevices> SystemDriverDevices::make()
{
    return std::make_unique<SocketDriverDevices>();
}
