// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/ResidentMemory.h"

#include <fstream>
#include <unistd.h>

int64_t ResidentMemory::bytes()
{
    // Total program size, then resident size, both in pages.
    std::ifstream statm ("/proc/self/statm");
    int64_t total = 0;
    int64_t resident = 0;
    if (!(statm >> total >> resident))
        return 0;
    return resident * static_cast<int64_t> (::sysconf (_SC_PAGESIZE));
}
