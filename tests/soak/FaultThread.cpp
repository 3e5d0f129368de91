// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/FaultThread.h"

// Runs the loop on a thread; `stopping` is declared before `thread`, so the flag exists before the
// loop reads it.
FaultThread::FaultThread (std::function<void (const std::atomic<bool>&)> loop)
    : thread ([this, loop = std::move (loop)] { loop (stopping); })
{
}

FaultThread::~FaultThread()
{
    stop();
}

void FaultThread::stop()
{
    stopping = true;
    if (thread.joinable())
        thread.join();
}
