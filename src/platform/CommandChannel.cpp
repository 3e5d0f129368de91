// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandChannel.h"

#include "UnixSocket.h"
#include "platform/DebugLog.h"
#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
juce::String systemError (int error)
{
    return juce::String::fromUTF8 (std::strerror (error));
}

// connect() and a peer that never reads must not hold a caller.
constexpr int connectTimeoutMs = 2000;

// The user id at the other end of a connected socket, as the kernel recorded it.
bool peerUser (int fd, uid_t& user)
{
    ucred credentials{};
    socklen_t length = sizeof (credentials);
    if (::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    user = credentials.uid;
    return true;
}

// The socket's path in the runtime folder, once the folder is known to be the user's own.
juce::String socketPath (juce::String& why)
{
    const auto folder = RuntimeFolder::get();
    juce::String problem;
    if (!RuntimeFolder::isPrivate (folder, problem))
    {
        why = "the runtime folder " + folder.getFullPathName() + " " + problem;
        return {};
    }
    return folder.getChildFile (CommandChannel::socketName).getFullPathName();
}
} // namespace

CommandChannel::CommandChannel (std::intptr_t listening, juce::String path)
    : handle (listening), name (std::move (path))
{
}

std::unique_ptr<CommandChannel> CommandChannel::open (juce::String& why)
{
    if (!RuntimeFolder::ensureExists())
    {
        why = "the runtime folder cannot be made private";
        return nullptr;
    }
    const auto path = socketPath (why);
    if (path.isEmpty())
        return nullptr;
    // Only the holder of the single-instance lock gets here: a socket file left there is
    // one of a panel that has ended. The file is made private before the socket listens
    // (the folder already is).
    const int fd = UnixSocket::listenAt (path.toStdString());
    if (fd < 0)
    {
        why = "cannot listen at " + path + ": " + systemError (errno);
        return nullptr;
    }
    return std::unique_ptr<CommandChannel> (new CommandChannel (fd, path));
}

CommandChannel::Dialled CommandChannel::connect()
{
    Dialled result;
    if (!RuntimeFolder::get().isDirectory())
    {
        result.noPanel = true;
        return result;
    }
    const auto path = socketPath (result.why);
    if (path.isEmpty())
        return result;
    sockaddr_un address;
    const int fd = UnixSocket::openFor (path.toStdString(), address);
    if (fd < 0)
    {
        result.why = "no socket for " + path;
        return result;
    }
    // The send time-out also bounds connect(): a panel whose queue is full must not hold us.
    timeval limit{};
    limit.tv_sec = connectTimeoutMs / 1000;
    ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof (limit));
    if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
    {
        const int error = errno;
        ::close (fd);
        result.noPanel = error == ENOENT || error == ECONNREFUSED;
        if (!result.noPanel)
            result.why = "cannot reach the panel at " + path + ": " + systemError (error);
        return result;
    }
    if (!UnixSocket::peerIsSameUser (fd))
    {
        ::close (fd);
        result.why = "the channel at " + path + " belongs to another user";
        return result;
    }
    result.connection = std::make_unique<CommandConnection> (fd);
    return result;
}

CommandChannel::~CommandChannel()
{
    ::close (static_cast<int> (handle));
    ::unlink (name.toRawUTF8());
}

std::unique_ptr<CommandConnection> CommandChannel::accept()
{
    const int listening = static_cast<int> (handle);
    while (!closed.load())
    {
        const int fd = ::accept4 (listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return nullptr; // shut down by close(), or broken
        }
        uid_t user = 0;
        if (peerUser (fd, user) && user == ::getuid())
            return std::make_unique<CommandConnection> (fd);
        DebugLog::write ("panel command from user " + juce::String (static_cast<int> (user)) + " refused");
        ::close (fd);
    }
    return nullptr;
}

void CommandChannel::close()
{
    closed.store (true);
    // Wakes a thread waiting in accept(); the socket itself is closed by the destructor.
    ::shutdown (static_cast<int> (handle), SHUT_RDWR);
}
