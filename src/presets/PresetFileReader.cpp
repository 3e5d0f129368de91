// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFileReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr std::string_view rootName = "effect_verinpro_list";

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

PresetFileReader::Status PresetFileReader::readText (const std::filesystem::path& file, std::string& text)
{
    // Non-blocking, so that a named pipe given as a preset file cannot hang the panel.
    ScopedFd fd (::open (file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info
    {
    };
    if (fd.get() < 0 || ::fstat (fd.get(), &info) != 0 || !S_ISREG (info.st_mode))
        return Status::unreadable;
    if (static_cast<std::uintmax_t> (info.st_size) > maxFileSize)
        return Status::tooLarge;

    text.resize (static_cast<std::size_t> (info.st_size));
    std::size_t filled = 0;
    while (true)
    {
        if (filled == text.size())
        {
            // The file may have grown meanwhile; it stays within the limit all the same.
            if (text.size() > maxFileSize)
                return Status::tooLarge;
            text.resize (std::min<std::size_t> (text.size() + 4096, maxFileSize + 1));
        }
        const auto got = ::read (fd.get(), text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Status::unreadable;
        if (got == 0)
            break;
        filled += static_cast<std::size_t> (got);
    }
    text.resize (filled);
    return Status::ok;
}

PresetFileReader::Status PresetFileReader::load (const std::filesystem::path& file)
{
    std::string text;
    const auto read = readText (file, text);
    if (read != Status::ok)
    {
        document.parse ({});
        return state = read;
    }
    return parse (std::move (text));
}

PresetFileReader::Status PresetFileReader::parse (std::string text)
{
    if (!document.parse (std::move (text)))
        return state = Status::notXml;
    const auto root = document.root();
    if (root.name() != rootName)
        return state = Status::wrongRoot;
    if (root.childCount() == 0)
        return state = Status::noChildren;
    return state = Status::ok;
}

std::string PresetFileReader::describe() const
{
    switch (state)
    {
        case Status::ok:
            return "a preset file";
        case Status::unreadable:
            return "cannot be read (missing, a folder or not permitted)";
        case Status::tooLarge:
            return "is larger than " + std::to_string (maxFileSize / (1024 * 1024)) + " MiB";
        case Status::notXml:
            return "is not an XML document: " + (document.error().empty() ? "empty" : document.error());
        case Status::wrongRoot:
            return "the top element is <" + std::string (document.root().name()) + ">, not <" + std::string (rootName) +
                   ">";
        case Status::noChildren:
            return "holds no category";
    }
    return {};
}

void PresetFileReader::forEachCategory (PresetForm form, const std::function<bool (CategoryRead&&)>& visit) const
{
    if (state != Status::ok)
        return;
    for (auto child = document.root().firstChild(); child; child = child.nextSibling())
        if (!visit (CategoryReader::read (child, form)))
            return;
}
