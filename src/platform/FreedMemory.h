// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How freed memory goes back to the system. The panel's large blocks (decoded skin images,
// the window's repaint image, which the framework drops a few seconds after the last
// paint) would otherwise stay with the allocator once freed: megabytes that a panel
// sitting in the tray never uses again.
namespace FreedMemory
{
// From now on, blocks of 128 KiB and more go back to the system as soon as they are freed.
void returnLargeBlocksAtOnce();
} // namespace FreedMemory
