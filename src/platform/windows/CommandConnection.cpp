// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandConnection.h"

#include <windows.h>

#include <algorithm>

namespace
{
// Moves bytes over a connected pipe within time limits, by starting overlapped operations and
// waiting for their event. `read` and `write` both go through `transfer`, which reduces Windows'
// errors to four outcomes; `read` returns the first piece that arrives, while `write` repeats
// until everything is sent. A connection has one event for both directions, so its transfers must
// not overlap each other.
HANDLE handleOf (std::intptr_t value)
{
    return reinterpret_cast<HANDLE> (value);
}

// `complete` may mean fewer bytes than asked for; `ended` means that the other side has closed the
// pipe.
enum class Transfer
{
    complete,
    ended,
    failed,
    timedOut
};

// One overlapped read or write on the pipe, waited for at most `timeoutMs`; a transfer
// that runs out of time is cancelled, and waited for, so the pipe no longer holds the buffer.
Transfer transfer (HANDLE pipe, HANDLE event, bool reading, uint8_t* data, DWORD size, int timeoutMs, DWORD& moved)
{
    OVERLAPPED request{};
    request.hEvent = event;
    ::ResetEvent (event);
    moved = 0;
    const BOOL started =
        reading ? ::ReadFile (pipe, data, size, nullptr, &request) : ::WriteFile (pipe, data, size, nullptr, &request);
    if (!started && ::GetLastError() != ERROR_IO_PENDING)
        return ::GetLastError() == ERROR_BROKEN_PIPE ? Transfer::ended : Transfer::failed;
    // An operation that finished at once has set the event too, so both cases take this path. A
    // negative time counts as 0, which only looks whether the transfer is done.
    if (::WaitForSingleObject (event, static_cast<DWORD> (std::max (timeoutMs, 0))) != WAIT_OBJECT_0)
    {
        ::CancelIoEx (pipe, &request);
        ::GetOverlappedResult (pipe, &request, &moved, TRUE);
        // The transfer can finish between the timeout and the cancel. Bytes that moved are
        // reported as a success, since they have left the pipe and would otherwise be lost.
        return moved > 0 ? Transfer::complete : Transfer::timedOut;
    }
    if (::GetOverlappedResult (pipe, &request, &moved, FALSE))
        return Transfer::complete;
    return ::GetLastError() == ERROR_BROKEN_PIPE ? Transfer::ended : Transfer::failed;
}
} // namespace

CommandConnection::CommandConnection (std::intptr_t pipe)
    : handle (pipe), event (reinterpret_cast<std::intptr_t> (::CreateEventW (nullptr, TRUE, FALSE, nullptr)))
{
}

CommandConnection::~CommandConnection()
{
    ::CloseHandle (handleOf (handle));
    if (event != 0)
        ::CloseHandle (handleOf (event));
}

int CommandConnection::read (uint8_t* data, size_t size, int timeoutMs)
{
    if (event == 0)
        return failed;
    DWORD moved = 0;
    // At most 1 MiB per call, so that the count fits both a DWORD and the int returned.
    const auto bounded = static_cast<DWORD> (std::min<size_t> (size, 1u << 20));
    switch (transfer (handleOf (handle), handleOf (event), true, data, bounded, timeoutMs, moved))
    {
        case Transfer::complete:
            return static_cast<int> (moved);
        case Transfer::ended:
            return 0;
        case Transfer::timedOut:
            return timedOut;
        case Transfer::failed:
            break;
    }
    return failed;
}

bool CommandConnection::write (const uint8_t* data, size_t size, int timeoutMs)
{
    if (event == 0)
        return false;
    // One deadline covers all pieces: of 1000 ms, a first piece that takes 300 leaves 700 for the
    // next. With a time of 0 nothing is sent and a write that has data fails.
    const auto deadline = ::GetTickCount64() + static_cast<ULONGLONG> (std::max (timeoutMs, 0));
    while (size > 0)
    {
        const auto now = ::GetTickCount64();
        if (now >= deadline)
            return false;
        DWORD moved = 0;
        const auto bounded = static_cast<DWORD> (std::min<size_t> (size, 1u << 20));
        if (transfer (handleOf (handle), handleOf (event), false, const_cast<uint8_t*> (data), bounded,
                      static_cast<int> (deadline - now), moved) != Transfer::complete ||
            moved == 0)
            return false;
        data += moved;
        size -= moved;
    }
    return true;
}
