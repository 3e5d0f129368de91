// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CardState.h"
#include "DriverState.h"

#include <map>
#include <string>
#include <vector>

// Everything the simulator holds: the driver, one card of each family (plugged or not, its
// memory kept across unplugging) and the published playback endpoints.
class SimState
{
public:
    struct Endpoint
    {
        std::string name; // UTF-8
        bool active = true;
    };

    SimState();

    CardState* card (const std::string& family);

    DriverState driver;
    bool driverUp = true;
    std::vector<CardState> cards;
    std::vector<Endpoint> endpoints;
    std::map<std::string, int> attachedLibraries; // event connections per family, kept by the daemon
};
