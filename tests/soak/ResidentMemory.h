// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The resident memory of this process as the kernel counts it (/proc/self/statm).
namespace ResidentMemory
{
// Resident bytes now; 0 when the count cannot be read.
int64_t bytes();
} // namespace ResidentMemory
