// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpCancel.h"

#include <sys/socket.h>

// Lets one thread stop a fetch in another through a flag and a socket number guarded by one mutex.
// A Connection registers the socket while it is in use, and the flag stays set until reset().
void HttpCancel::cancel()
{
    std::lock_guard<std::mutex> guard (lock);
    cancelled = true;
    if (socket >= 0)
        ::shutdown (static_cast<int> (socket), SHUT_RDWR);
}

bool HttpCancel::isCancelled() const
{
    std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}

void HttpCancel::reset()
{
    std::lock_guard<std::mutex> guard (lock);
    cancelled = false;
    socket = -1;
}

HttpCancel::Connection::Connection (HttpCancel* cancel, std::intptr_t socketHandle) : owner (cancel)
{
    if (owner == nullptr)
        return;
    // Reading the flag and storing the socket under one lock leaves no gap: a cancel() comes
    // before and is seen here, or comes after and finds the socket.
    std::lock_guard<std::mutex> guard (owner->lock);
    wasCancelled = owner->cancelled;
    if (!wasCancelled)
        owner->socket = socketHandle;
}

HttpCancel::Connection::~Connection()
{
    if (owner == nullptr)
        return;
    // Before the socket closes: its number may be handed out again at once.
    std::lock_guard<std::mutex> guard (owner->lock);
    owner->socket = -1;
}
