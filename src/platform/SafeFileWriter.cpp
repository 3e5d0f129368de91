// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int attempts = 100;

// Creates a new, exclusively owned temporary file beside the target; -1 on failure.
int createTemporary (const std::filesystem::path& target, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter{0};
    const auto folder = target.parent_path().empty() ? std::filesystem::path (".") : target.parent_path();
    for (int i = 0; i < attempts; ++i)
    {
        // Appended in place: GCC 12 at -O3 in C++20 mode warns falsely about "." + string.
        std::string name (".");
        name.append (target.filename().string())
            .append (".tmp-")
            .append (std::to_string (::getpid()))
            .append ("-")
            .append (std::to_string (counter++));
        temporary = folder / name;
        // 0666 lets the user's umask decide, as for any file the program creates.
        const int fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll (int fd, std::string_view content)
{
    std::size_t done = 0;
    while (done < content.size())
    {
        const auto wrote = ::write (fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t> (wrote);
    }
    return true;
}

// An existing file keeps its permissions when it is replaced.
void keepMode (int fd, const std::filesystem::path& target)
{
    struct stat old
    {
    };
    if (::stat (target.c_str(), &old) == 0 && S_ISREG (old.st_mode))
        ::fchmod (fd, old.st_mode & 07777);
}

void syncFolder (const std::filesystem::path& target)
{
    const auto folder = target.parent_path().empty() ? std::filesystem::path (".") : target.parent_path();
    const int fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync (fd);
    ::close (fd);
}
} // namespace

bool SafeFileWriter::write (const std::filesystem::path& target, std::string_view content)
{
    std::error_code ignored;
    if (!target.parent_path().empty())
        std::filesystem::create_directories (target.parent_path(), ignored);

    std::filesystem::path temporary;
    const int fd = createTemporary (target, temporary);
    if (fd < 0)
        return false;

    keepMode (fd, target);
    const bool written = writeAll (fd, content) && ::fsync (fd) == 0;
    const bool closed = ::close (fd) == 0;
    if (!written || !closed || ::rename (temporary.c_str(), target.c_str()) != 0)
    {
        ::unlink (temporary.c_str());
        return false;
    }
    syncFolder (target);
    return true;
}

SafeFileWriter::Move SafeFileWriter::renameWithoutReplacing (const std::filesystem::path& from,
                                                             const std::filesystem::path& to)
{
    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Move::moved;
    return errno == EEXIST ? Move::targetExists : Move::failed;
}
