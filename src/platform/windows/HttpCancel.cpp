// SPDX-License-Identifier: GPL-3.0-or-later
// The cancel of a fetch on Windows: closing the request's WinHTTP handle from another
// thread ends a send or read blocked on it at once.
#include "presets/HttpCancel.h"

#include <windows.h>

#include <winhttp.h>

namespace
{
void closeRequest (std::intptr_t handle)
{
    ::WinHttpCloseHandle (reinterpret_cast<HINTERNET> (handle));
}
} // namespace

void HttpCancel::cancel()
{
    std::lock_guard<std::mutex> guard (lock);
    cancelled = true;
    if (socket != -1)
        closeRequest (socket);
    socket = -1;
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

HttpCancel::Connection::Connection (HttpCancel* cancel, std::intptr_t requestHandle) : owner (cancel)
{
    if (owner == nullptr)
        return;
    std::lock_guard<std::mutex> guard (owner->lock);
    wasCancelled = owner->cancelled;
    if (wasCancelled)
        closeRequest (requestHandle);
    else
        owner->socket = requestHandle;
}

HttpCancel::Connection::~Connection()
{
    if (owner == nullptr)
        return;
    std::lock_guard<std::mutex> guard (owner->lock);
    if (owner->socket != -1)
        closeRequest (owner->socket);
    owner->socket = -1;
}
