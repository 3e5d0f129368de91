// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeFileWriter.h"

#include <atomic>
#include <string>
#include <windows.h>

namespace
{
constexpr int attempts = 100;

// Creates a new, exclusively owned temporary file beside the target.
HANDLE createTemporary (const std::filesystem::path& target, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter{0};
    const auto folder = target.parent_path().empty() ? std::filesystem::path (".") : target.parent_path();
    for (int i = 0; i < attempts; ++i)
    {
        temporary = folder / (target.filename().wstring() + L".tmp-" + std::to_wstring (::GetCurrentProcessId()) +
                              L"-" + std::to_wstring (counter++));
        const HANDLE file =
            ::CreateFileW (temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool writeAll (HANDLE file, std::string_view content)
{
    std::size_t done = 0;
    while (done < content.size())
    {
        const auto chunk = static_cast<DWORD> (std::min<std::size_t> (content.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!::WriteFile (file, content.data() + done, chunk, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}
} // namespace

bool SafeFileWriter::write (const std::filesystem::path& target, std::string_view content)
{
    std::error_code ignored;
    if (!target.parent_path().empty())
        std::filesystem::create_directories (target.parent_path(), ignored);

    std::filesystem::path temporary;
    const HANDLE file = createTemporary (target, temporary);
    if (file == INVALID_HANDLE_VALUE)
        return false;

    const bool written = writeAll (file, content) && ::FlushFileBuffers (file);
    const bool closed = ::CloseHandle (file) != 0;
    // The rename replaces the old file in one step and reaches the disk before it returns.
    if (!written || !closed ||
        !::MoveFileExW (temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        ::DeleteFileW (temporary.c_str());
        return false;
    }
    return true;
}

SafeFileWriter::Move SafeFileWriter::renameWithoutReplacing (const std::filesystem::path& from,
                                                             const std::filesystem::path& to)
{
    if (::MoveFileExW (from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return Move::moved;
    const DWORD error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Move::targetExists : Move::failed;
}
