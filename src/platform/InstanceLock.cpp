// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceLock.h"

#include "platform/DebugLog.h"
#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// Takes the user's single-instance lock with flock on a file in a private runtime folder. The
// default constructor creates that folder and hands it on; an empty File stands for failure and
// leaves the state unusable. The descriptor stays open for the object's life, since closing it
// releases the lock.
juce::File privateRuntimeFolder()
{
    return RuntimeFolder::ensureExists() ? RuntimeFolder::get() : juce::File();
}
} // namespace

InstanceLock::InstanceLock() : InstanceLock (privateRuntimeFolder()) {}

InstanceLock::InstanceLock (const juce::File& folder)
{
    juce::String why = "cannot be made private";
    // An empty folder skips isPrivate, so `why` keeps its preset text for the log.
    if (folder == juce::File() || !RuntimeFolder::isPrivate (folder, why))
    {
        DebugLog::write ("no single-instance lock: the runtime folder " + why);
        return;
    }
    const auto path = folder.getChildFile (fileName).getFullPathName().toStdString();
    // O_NOFOLLOW refuses a symbolic link in the file's place, and O_CLOEXEC keeps the descriptor,
    // and with it the lock, out of programs started by exec.
    const int fd = ::open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        DebugLog::write ("no single-instance lock: cannot open " + juce::String (path));
        return;
    }
    // The lock goes with the process, however it ends; the file itself stays.
    int locked = -1;
    do
        locked = ::flock (fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0)
    {
        handle = fd;
        result = State::held;
        return;
    }
    // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK. errno is read before
    // close, which could change it.
    result = errno == EWOULDBLOCK ? State::taken : State::unusable;
    ::close (fd);
}

InstanceLock::~InstanceLock()
{
    if (handle >= 0)
        ::close (static_cast<int> (handle));
}
