// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// One connection of the panel's command channel (see CommandChannel): a byte stream to a
// process of the same user, every read and write bounded in time. On Linux a Unix stream
// socket, on Windows a named pipe's handle opened for overlapped I/O.
class CommandConnection
{
public:
    // Takes ownership of a connected socket or pipe.
    explicit CommandConnection (std::intptr_t handle);
    ~CommandConnection();

    CommandConnection (const CommandConnection&) = delete;
    CommandConnection& operator= (const CommandConnection&) = delete;

    static constexpr int failed = -1;
    static constexpr int timedOut = -2;

    // Waits at most `timeoutMs` for bytes and reads what has come, at most `size`: the
    // count, 0 at the end of the stream, `failed` on an error, `timedOut` when the time ran
    // out with nothing read.
    int read (uint8_t* data, size_t size, int timeoutMs);

    // Writes every byte within the time; false when it could not.
    bool write (const uint8_t* data, size_t size, int timeoutMs);

private:
    std::intptr_t handle;
    std::intptr_t event = 0; // Windows: the event of the overlapped reads and writes
};
