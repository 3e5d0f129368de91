// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

#include <malloc.h>

void FreedMemory::returnLargeBlocksAtOnce()
{
    // A fixed threshold: the allocator's own would rise to the size of the first large
    // block freed and keep every later one in its heap.
    ::mallopt (M_MMAP_THRESHOLD, 128 * 1024);
}
