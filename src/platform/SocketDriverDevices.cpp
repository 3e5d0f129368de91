// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SocketDriverDevices.h"

#include "platform/DebugLog.h"
#include "platform/RuntimeFolder.h"
#include "platform/SocketDriverConnection.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Reads a whole small regular file; nothing when it cannot be read, is anything else or is
// longer than the limit. A named pipe must not hold the caller (the worker thread) and a
// link must not lead it elsewhere, so neither is opened as a file.
std::optional<juce::String> readSmallFile (const juce::File& file, size_t limit)
{
    const auto path = file.getFullPathName().toStdString();
    const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    if (::fstat (fd, &info) != 0 || !S_ISREG (info.st_mode))
    {
        ::close (fd);
        return std::nullopt;
    }

    std::string text;
    char buffer[512];
    for (;;)
    {
        const auto got = ::read (fd, buffer, sizeof (buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ::close (fd);
            if (got < 0 || text.size() > limit)
                return std::nullopt;
            return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())).trimEnd();
        }
        text.append (buffer, static_cast<size_t> (got));
        if (text.size() > limit)
        {
            ::close (fd);
            return std::nullopt;
        }
    }
}

// True when the device's service entry is there but is no regular file (a pipe, a link, a
// folder): such a device is skipped. A missing entry is left to the search, which it stops.
bool hasIrregularService (const juce::File& device)
{
    struct stat info
    {
    };
    const auto path = device.getChildFile ("service").getFullPathName().toStdString();
    return ::lstat (path.c_str(), &info) == 0 && !S_ISREG (info.st_mode);
}

// The service name property holds at most 256 bytes.
constexpr size_t serviceLimit = 256;
constexpr size_t interfaceLimit = 8192;

void setTimeouts (int fd, int milliseconds)
{
    timeval limit{};
    limit.tv_sec = milliseconds / 1000;
    limit.tv_usec = (milliseconds % 1000) * 1000;
    ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof (limit));
    ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof (limit));
}

bool peerIsSameUser (int fd)
{
    ucred credentials{};
    socklen_t length = sizeof (credentials);
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::getuid();
}
} // namespace

SocketDriverDevices::SocketDriverDevices (const juce::File& folder) : fixedFolder (folder) {}

juce::File SocketDriverDevices::runtimeFolder() const
{
    return fixedFolder != juce::File() ? fixedFolder : RuntimeFolder::get();
}

bool SocketDriverDevices::listDevices (juce::StringArray& ids)
{
    ids.clear();
    const auto runtime = runtimeFolder();
    if (!runtime.exists())
        return true; // nothing published: no devices present
    juce::String why;
    if (!RuntimeFolder::isPrivate (runtime, why))
    {
        // Someone else could publish a device there, and have the panel talk to it.
        DebugLog::write ("runtime folder " + runtime.getFullPathName() + " refused: it " + why);
        return false;
    }
    const auto folder = devicesFolder();
    const auto path = folder.getFullPathName().toStdString();
    DIR* dir = ::opendir (path.c_str());
    if (dir == nullptr)
        return errno == ENOENT; // no folder: no devices present
    while (const auto* entry = ::readdir (dir))
    {
        const juce::String name (entry->d_name);
        const auto device = folder.getChildFile (name);
        if (name != "." && name != ".." && device.isDirectory() && !hasIrregularService (device))
            ids.add (name);
    }
    ::closedir (dir);
    ids.sort (false);
    return true;
}

std::optional<juce::String> SocketDriverDevices::readService (const juce::String& id)
{
    return readSmallFile (devicesFolder().getChildFile (id).getChildFile ("service"), serviceLimit);
}

std::optional<juce::String> SocketDriverDevices::readInterfacePath (const juce::String& id)
{
    return readSmallFile (devicesFolder().getChildFile (id).getChildFile ("interface"), interfaceLimit);
}

std::unique_ptr<DriverConnection> SocketDriverDevices::openControl (const juce::String& path, int& errorCode)
{
    const auto utf8 = path.toStdString();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (utf8.size() >= sizeof (address.sun_path))
    {
        errorCode = ENAMETOOLONG;
        return nullptr;
    }
    std::memcpy (address.sun_path, utf8.c_str(), utf8.size() + 1);

    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        errorCode = errno;
        return nullptr;
    }
    // The send time-out also bounds connect(): a driver whose queue of waiting connections
    // is full must not hold the caller.
    setTimeouts (fd, requestTimeoutMs);
    if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
    {
        errorCode = errno;
        ::close (fd);
        return nullptr;
    }
    if (!peerIsSameUser (fd))
    {
        DebugLog::write ("driver socket " + path + " refused: it belongs to another user");
        errorCode = EPERM;
        ::close (fd);
        return nullptr;
    }
    return std::make_unique<SocketDriverConnection> (fd, requestTimeoutMs);
}
