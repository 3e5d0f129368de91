// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandChannel.h"

#include "platform/DebugLog.h"

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <vector>

namespace
{
// Carries commands between processes of one user through a named pipe. `open` creates the first
// pipe instance and the channel that listens on it, `connect` dials it from another process, and
// `accept` waits for a client and hands out its connection. Both sides build the pipe's name from
// the user's SID and the session, and both check the user of the process at the other end before
// the pipe is used. `accept` replaces the instance it gives away with a new one, and `close` ends
// a waiting `accept` through the wake event.
constexpr DWORD bufferBytes = 64 * 1024;
// Limit on instances of the name at one time, the listening one included: beside it, three clients
// can be connected.
constexpr DWORD instances = 4;
// Longest wait for a free instance per attempt; with three attempts, `connect` can spend about 6
// seconds on a busy pipe.
constexpr DWORD busyWaitMs = 2000;

HANDLE handleOf (std::intptr_t value)
{
    return reinterpret_cast<HANDLE> (value);
}

std::intptr_t valueOf (HANDLE handle)
{
    return reinterpret_cast<std::intptr_t> (handle);
}

// The user of a process's token (TOKEN_USER with its SID), or nothing.
std::vector<BYTE> tokenUser (HANDLE process)
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken (process, TOKEN_QUERY, &token))
        return {};
    // The first query has no buffer and is expected to fail; it only reports the size needed. If
    // it reports none, size stays 0 and the result is empty.
    DWORD size = 0;
    ::GetTokenInformation (token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user (size);
    const bool read = size > 0 && ::GetTokenInformation (token, TokenUser, user.data(), size, &size);
    ::CloseHandle (token);
    return read ? user : std::vector<BYTE>{};
}

// The SID lies inside the vector's own bytes, so the vector must not be empty and must outlive the
// pointer.
PSID sidOf (std::vector<BYTE>& user)
{
    return reinterpret_cast<TOKEN_USER*> (user.data())->User.Sid;
}

// The process at the other end of the pipe runs as the same user as this one.
bool processIsSameUser (ULONG processId)
{
    auto own = tokenUser (::GetCurrentProcess());
    // The limited right is enough to open the token for a query. If the process cannot be opened
    // or either token cannot be read, the answer is no: a user that cannot be determined counts as
    // another user.
    const HANDLE process = ::OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr || own.empty())
    {
        if (process != nullptr)
            ::CloseHandle (process);
        return false;
    }
    auto theirs = tokenUser (process);
    ::CloseHandle (process);
    return !theirs.empty() && ::EqualSid (sidOf (own), sidOf (theirs));
}

// The current user's SID as text ("S-1-5-21-..."), or an empty text.
juce::String ownSid()
{
    auto own = tokenUser (::GetCurrentProcess());
    LPWSTR text = nullptr;
    if (own.empty() || !::ConvertSidToStringSidW (sidOf (own), &text))
        return {};
    // The text is copied before the system's buffer is released.
    const juce::String sid (text);
    ::LocalFree (text);
    return sid;
}

// One pipe per user and session, as the single-instance mutex is per session.
juce::String pipeName (const juce::String& sid)
{
    // Stays 0 if the session cannot be found. In session 2 the name ends in ".2", so the same
    // user's panels in two sessions do not meet.
    DWORD session = 0;
    ::ProcessIdToSessionId (::GetCurrentProcessId(), &session);
    return "\\\\.\\pipe\\Sorell.Panel." + sid + "." + juce::String (static_cast<int> (session));
}

// A pipe instance that only the user may open or add to, local clients only.
HANDLE createInstance (const juce::String& name, const juce::String& sid, bool first)
{
    // Protected DACL with one entry: generic all for the user; no one else, not even
    // administrators' or the system's groups.
    const auto sddl = "D:P(A;;GA;;;" + sid + ")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW (sddl.toWideCharPointer(), SDDL_REVISION_1, &descriptor,
                                                                 nullptr))
        return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof (attributes);
    attributes.lpSecurityDescriptor = descriptor;
    // The first instance must be ours: a pipe of that name made by anyone else is refused.
    const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    // The pipe carries a plain stream of bytes without message boundaries, so a reader may get a
    // command in several pieces. Overlapped mode lets a wait on it be given up.
    const HANDLE pipe =
        ::CreateNamedPipeW (name.toWideCharPointer(), openMode,
                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, instances,
                            bufferBytes, bufferBytes, 0, &attributes);
    ::LocalFree (descriptor);
    return pipe;
}
} // namespace

CommandChannel::CommandChannel (std::intptr_t pipe, juce::String pipeName) : handle (pipe), name (std::move (pipeName))
{
    // A manual-reset event, unset at first: once `close` sets it, it stays set, so a wait that
    // begins later ends too.
    wake = valueOf (::CreateEventW (nullptr, TRUE, FALSE, nullptr));
}

std::unique_ptr<CommandChannel> CommandChannel::open (juce::String& why)
{
    const auto sid = ownSid();
    if (sid.isEmpty())
    {
        why = "the user's SID cannot be read";
        return nullptr;
    }
    const auto name = pipeName (sid);
    // Asking for the first instance makes this fail while another process holds the name, so a
    // second channel for the same user and session is not opened.
    const HANDLE pipe = createInstance (name, sid, true);
    if (pipe == INVALID_HANDLE_VALUE)
    {
        why = "cannot create the pipe " + name + " (error " + juce::String (static_cast<int> (::GetLastError())) + ")";
        return nullptr;
    }
    // From here the channel owns the pipe, and the early return below closes it through the
    // destructor.
    auto channel = std::unique_ptr<CommandChannel> (new CommandChannel (valueOf (pipe), name));
    if (channel->wake == 0)
    {
        why = "no event to stop the channel with";
        return nullptr;
    }
    return channel;
}

// Ends in one of three ways: a connection, `noPanel` when the pipe does not exist, or a reason in
// `why`. Callers can so tell a panel that is not running from one that cannot be reached.
CommandChannel::Dialled CommandChannel::connect()
{
    Dialled result;
    const auto sid = ownSid();
    if (sid.isEmpty())
    {
        result.why = "the user's SID cannot be read";
        return result;
    }
    const auto name = pipeName (sid);
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Identification only: the panel may learn who calls, never act as the caller.
        const HANDLE pipe =
            ::CreateFileW (name.toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE)
        {
            ULONG server = 0;
            // Checked before anything is sent, since the pipe's name does not prove who created
            // it.
            if (!::GetNamedPipeServerProcessId (pipe, &server) || !processIsSameUser (server))
            {
                ::CloseHandle (pipe);
                result.why = "the pipe " + name + " is served by another user";
                return result;
            }
            result.connection = std::make_unique<CommandConnection> (valueOf (pipe));
            return result;
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
        {
            result.noPanel = true;
            return result;
        }
        // Only a busy pipe is worth another try. The wait's result is not needed: another client
        // may take the freed instance first, so opening it again is what decides.
        if (error != ERROR_PIPE_BUSY)
        {
            result.why =
                "cannot reach the panel at " + name + " (error " + juce::String (static_cast<int> (error)) + ")";
            return result;
        }
        ::WaitNamedPipeW (name.toWideCharPointer(), busyWaitMs);
    }
    result.why = "the panel's pipe stays busy";
    return result;
}

CommandChannel::~CommandChannel()
{
    ::CloseHandle (handleOf (handle));
    if (wake != 0)
        ::CloseHandle (handleOf (wake));
}

// Blocks until a client of the same user has connected. A client that leaves early or belongs to
// another user is disconnected and the same instance waits again; null means that the channel was
// closed or that an event or pipe operation failed.
std::unique_ptr<CommandConnection> CommandChannel::accept()
{
    const auto sid = ownSid();
    const HANDLE connected = ::CreateEventW (nullptr, TRUE, FALSE, nullptr);
    if (connected == nullptr)
        return nullptr;
    std::unique_ptr<CommandConnection> result;
    while (!closed.load() && result == nullptr)
    {
        const HANDLE pipe = handleOf (handle);
        OVERLAPPED request{};
        request.hEvent = connected;
        ::ResetEvent (connected);
        // A client can connect between the pipe's creation and this call. Windows then returns
        // failure with ERROR_PIPE_CONNECTED, which here counts as joined.
        bool joined = ::ConnectNamedPipe (pipe, &request) != 0 || ::GetLastError() == ERROR_PIPE_CONNECTED;
        const DWORD error = joined ? 0 : ::GetLastError();
        // ERROR_NO_DATA means that a client came and has already closed its end; it goes on to the
        // disconnect below, which readies the instance for the next one.
        if (!joined && error != ERROR_IO_PENDING && error != ERROR_NO_DATA)
            break; // the instance is broken: no more commands
        if (error == ERROR_IO_PENDING)
        {
            const HANDLE events[] = {connected, handleOf (wake)};
            // `connected` comes first in the array, so a client that arrives together with the
            // wake is still taken.
            if (::WaitForMultipleObjects (2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
            {
                ::CancelIoEx (pipe, &request);
                // The cancel only asks for an end. The system may use `request`, which lives on
                // this stack, until the operation has finished, so that is waited for before
                // leaving.
                DWORD ignored = 0;
                ::GetOverlappedResult (pipe, &request, &ignored, TRUE);
                break;
            }
            DWORD ignored = 0;
            joined = ::GetOverlappedResult (pipe, &request, &ignored, FALSE) != 0;
        }
        if (!joined)
        {
            // The client went away before it was taken.
            ::DisconnectNamedPipe (pipe);
            continue;
        }
        ULONG client = 0;
        if (!::GetNamedPipeClientProcessId (pipe, &client) || !processIsSameUser (client))
        {
            DebugLog::write ("panel command from process " + juce::String (static_cast<int> (client)) +
                             " of another user refused");
            ::DisconnectNamedPipe (pipe);
            continue;
        }
        // The next instance listens before this one is handed over, so the name stays ours.
        const HANDLE next = createInstance (name, sid, false);
        if (next == INVALID_HANDLE_VALUE)
        {
            ::DisconnectNamedPipe (pipe);
            break;
        }
        // Ownership changes here: the channel keeps the new instance, the connection gets the old
        // one and closes it.
        handle = valueOf (next);
        result = std::make_unique<CommandConnection> (valueOf (pipe));
    }
    ::CloseHandle (connected);
    return result;
}

void CommandChannel::close()
{
    // The flag comes before the event, so an `accept` that is woken finds it set. One that is not
    // waiting yet sees the flag at the head of its loop or the event still set at its wait.
    closed.store (true);
    ::SetEvent (handleOf (wake));
}
