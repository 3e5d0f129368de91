// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int attempts = 100;
constexpr std::string_view temporaryMark = ".tmp-";
// No write takes this long: a temporary this old is stale even if its writer's process id
// has been given to another process since.
constexpr auto staleAge = std::chrono::hours (24);

std::filesystem::path folderOf (const std::filesystem::path& target)
{
    return target.parent_path().empty() ? std::filesystem::path (".") : target.parent_path();
}

bool allDigits (std::string_view text)
{
    return !text.empty() && std::all_of (text.begin(), text.end(), [] (char c) { return c >= '0' && c <= '9'; });
}

// The process that made a temporary named ".<file>.tmp-<process id>-<count>"; nothing for
// any other name.
std::optional<pid_t> writerOf (std::string_view name)
{
    const auto mark = name.rfind (temporaryMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2)
        return std::nullopt;
    const auto numbers = name.substr (mark + temporaryMark.size());
    const auto dash = numbers.find ('-');
    if (dash == std::string_view::npos || !allDigits (numbers.substr (0, dash)) ||
        !allDigits (numbers.substr (dash + 1)) || dash > 9)
        return std::nullopt;
    return static_cast<pid_t> (std::stol (std::string (numbers.substr (0, dash))));
}

bool isRunning (pid_t pid)
{
    return pid > 0 && (::kill (pid, 0) == 0 || errno != ESRCH);
}

// Temporaries that a write which crashed or was killed left beside the files it wrote. A
// temporary of a process still running may be a write in progress and is left alone.
void removeStaleTemporaries (const std::filesystem::path& folder)
{
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it (folder, error), end; !error && it != end; it.increment (error))
    {
        const auto& entry = *it;
        const auto writer = writerOf (entry.path().filename().string());
        std::error_code ignored;
        if (!writer || *writer == ::getpid() || entry.is_symlink (ignored) || !entry.is_regular_file (ignored))
            continue;
        const auto changed = entry.last_write_time (ignored);
        if (ignored || (isRunning (*writer) && now - changed < staleAge))
            continue;
        std::filesystem::remove (entry.path(), ignored);
    }
}

// Creates a new, exclusively owned temporary file beside the target; -1 on failure.
int createTemporary (const std::filesystem::path& target, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter{0};
    const auto folder = folderOf (target);
    for (int i = 0; i < attempts; ++i)
    {
        // Appended in place: GCC 12 at -O3 in C++20 mode warns falsely about "." + string.
        std::string name (".");
        name.append (target.filename().string())
            .append (temporaryMark)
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

// Makes the rename itself durable. A file system that cannot sync a folder (EINVAL) has
// nothing to lose.
bool syncFolder (const std::filesystem::path& target)
{
    const int fd = ::open (folderOf (target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync (fd) == 0 || errno == EINVAL;
    ::close (fd);
    return synced;
}
} // namespace

bool SafeFileWriter::write (const std::filesystem::path& target, std::string_view content)
{
    std::error_code ignored;
    if (!target.parent_path().empty())
        std::filesystem::create_directories (target.parent_path(), ignored);

    removeStaleTemporaries (folderOf (target));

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
    // The new content is in place, but a crash could still undo the rename: the caller is
    // told the write failed rather than that the presets are safe.
    return syncFolder (target);
}

SafeFileWriter::Move SafeFileWriter::renameWithoutReplacing (const std::filesystem::path& from,
                                                             const std::filesystem::path& to)
{
    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Move::moved;
    return errno == EEXIST ? Move::targetExists : Move::failed;
}
