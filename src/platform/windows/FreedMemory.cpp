// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

// The Windows heap gives large blocks their own pages and releases them when freed.
void FreedMemory::returnLargeBlocksAtOnce() {}
