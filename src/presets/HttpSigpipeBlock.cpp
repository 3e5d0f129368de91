// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpSigpipeBlock.h"

#include <pthread.h>

#include <ctime>

namespace
{
sigset_t sigpipeOnly()
{
    sigset_t set;
    sigemptyset (&set);
    sigaddset (&set, SIGPIPE);
    return set;
}
} // namespace

HttpSigpipeBlock::HttpSigpipeBlock()
{
    sigset_t pending;
    sigpending (&pending);
    wasPending = sigismember (&pending, SIGPIPE) == 1;

    const sigset_t set = sigpipeOnly();
    pthread_sigmask (SIG_BLOCK, &set, &previousMask);
}

HttpSigpipeBlock::~HttpSigpipeBlock()
{
    // Only a SIGPIPE that our own writes raised is consumed; one that was already waiting
    // is left for its owner.
    if (!wasPending)
    {
        const sigset_t set = sigpipeOnly();
        const timespec noWait{0, 0};
        while (sigtimedwait (&set, nullptr, &noWait) > 0)
        {
        }
    }
    pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
}
