// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverDevices.h"

#include <memory>

// The audio devices the panel searches for the card's driver on this system.
namespace SystemDriverDevices
{
std::unique_ptr<DriverDevices> make();
}
