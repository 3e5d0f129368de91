// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RegularFile.h"

#include <algorithm>
#include <windows.h>

namespace
{
// Reads a whole disk file into a string under a size cap, checked first against the size reported
// at opening and then against the bytes that really arrive. read() keeps the file in a
// ScopedHandle, so each return closes it. The text counts only with Result::ok: after a failure it
// may hold partial or zero-filled bytes.
class ScopedHandle
{
public:
    explicit ScopedHandle (HANDLE h) : handle (h) {}
    ~ScopedHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle (handle);
    }
    ScopedHandle (const ScopedHandle&) = delete;
    ScopedHandle& operator= (const ScopedHandle&) = delete;
    HANDLE get() const { return handle; }

private:
    HANDLE handle;
};
} // namespace

RegularFile::Result RegularFile::read (const std::filesystem::path& file, std::size_t maxSize, std::string& text)
{
    const ScopedHandle handle (::CreateFileW (file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // Only a file on a disk: a pipe or a device given as a preset file is never read.
    if (handle.get() == INVALID_HANDLE_VALUE || ::GetFileType (handle.get()) != FILE_TYPE_DISK ||
        !::GetFileSizeEx (handle.get(), &size) || size.QuadPart < 0)
        return Result::unreadable;
    if (static_cast<std::uintmax_t> (size.QuadPart) > maxSize)
        return Result::tooLarge;

    text.resize (static_cast<std::size_t> (size.QuadPart));
    std::size_t filled = 0;
    while (true)
    {
        // A full buffer must grow before the next read, as asking for zero bytes would look like
        // the end of the file. With maxSize 10 and a 10-byte file it grows to min(4106, 11) = 11:
        // an eleventh byte then gives tooLarge.
        if (filled == text.size())
        {
            // The file may have grown meanwhile; it stays within the limit all the same.
            if (text.size() > maxSize)
                return Result::tooLarge;
            text.resize (std::min<std::size_t> (text.size() + 4096, maxSize + 1));
        }
        DWORD got = 0;
        const auto want = static_cast<DWORD> (std::min<std::size_t> (text.size() - filled, 1u << 20));
        if (!::ReadFile (handle.get(), text.data() + filled, want, &got, nullptr))
            return Result::unreadable;
        if (got == 0)
            break;
        filled += got;
    }
    text.resize (filled);
    return Result::ok;
}
