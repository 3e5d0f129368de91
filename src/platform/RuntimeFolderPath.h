// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the panel, the simulator and the device libraries share it.

#include <string>

// Where the simulator publishes the driver and the cards, and the panel looks for them:
// $SORELL_RUNTIME_DIR, else $XDG_RUNTIME_DIR/sorell, else /tmp/sorell-<uid>.
namespace RuntimeFolderPath
{
std::string get();

// Creates the folder with mode 0700; false when it cannot be made the user's own and private.
bool ensureExists();
} // namespace RuntimeFolderPath
