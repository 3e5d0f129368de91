// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SimState.h"

#include <string>
#include <utility>
#include <vector>

// The client's commands, applied to the simulator's state by the daemon.
class SimCommands
{
public:
    struct Result
    {
        bool ok = true;
        std::string output;
        std::vector<std::pair<std::string, int8_t>> events; // (family, code) in order
        bool stop = false;
    };

    static Result execute (SimState& state, const std::vector<std::string>& arguments);

    static const char* helpText();
};
