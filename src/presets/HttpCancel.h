// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <mutex>

// Lets another thread end a running fetch at once: cancel() shuts the fetch's socket down
// (on Windows closes its request handle), which wakes a read or write waiting on it, and a
// fetch that has not connected yet gives up as soon as it has. The panel cancels its download this way when the
// VerinPro page goes.
class HttpCancel
{
public:
    void cancel();
    bool isCancelled() const;
    // Ready for another fetch.
    void reset();

    // Held by a fetch while its socket is open, so cancel() can reach the socket.
    class Connection
    {
    public:
        // On Windows the request handle passes to the cancel: it is closed by cancel() or
        // by this object's end, whichever comes first (with no cancel, by the fetch).
        Connection (HttpCancel* cancel, std::intptr_t socketHandle);
        ~Connection();

        Connection (const Connection&) = delete;
        Connection& operator= (const Connection&) = delete;

        // True when the fetch was cancelled before its socket was known.
        bool cancelled() const { return wasCancelled; }

    private:
        HttpCancel* owner;
        bool wasCancelled = false;
    };

private:
    mutable std::mutex lock; // guards everything below
    std::intptr_t socket = -1;
    bool cancelled = false;
};
