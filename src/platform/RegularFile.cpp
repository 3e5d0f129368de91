// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class ScopedFd
{
public:
    explicit ScopedFd (int f) : fd (f) {}
    ~ScopedFd()
    {
        if (fd >= 0)
            ::close (fd);
    }
    ScopedFd (const ScopedFd&) = delete;
    ScopedFd& operator= (const ScopedFd&) = delete;
    int get() const { return fd; }

private:
    int fd;
};
} // namespace

RegularFile::Result RegularFile::read (const std::filesystem::path& file, std::size_t maxSize, std::string& text)
{
    // Non-blocking, so that a named pipe given as a preset file cannot hang the panel.
    ScopedFd fd (::open (file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info
    {
    };
    if (fd.get() < 0 || ::fstat (fd.get(), &info) != 0 || !S_ISREG (info.st_mode))
        return Result::unreadable;
    if (static_cast<std::uintmax_t> (info.st_size) > maxSize)
        return Result::tooLarge;

    text.resize (static_cast<std::size_t> (info.st_size));
    std::size_t filled = 0;
    while (true)
    {
        if (filled == text.size())
        {
            // The file may have grown meanwhile; it stays within the limit all the same.
            if (text.size() > maxSize)
                return Result::tooLarge;
            text.resize (std::min<std::size_t> (text.size() + 4096, maxSize + 1));
        }
        const auto got = ::read (fd.get(), text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Result::unreadable;
        if (got == 0)
            break;
        filled += static_cast<std::size_t> (got);
    }
    text.resize (filled);
    return Result::ok;
}
