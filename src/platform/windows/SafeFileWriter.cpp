// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeFileWriter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <windows.h>

namespace
{
constexpr int attempts = 100;
const std::wstring temporaryMark = L".tmp-";
// No write takes this long: a temporary this old is stale even if its writer's process id
// has been given to another process since.
constexpr auto staleAge = std::chrono::hours (24);

bool allDigits (std::wstring_view text)
{
    return !text.empty() && std::all_of (text.begin(), text.end(), [] (wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The process that made a temporary named "<file>.tmp-<process id>-<count>"; nothing for
// any other name.
std::optional<DWORD> writerOf (std::wstring_view name)
{
    const auto mark = name.rfind (temporaryMark);
    if (mark == std::wstring_view::npos || mark == 0)
        return std::nullopt;
    const auto numbers = name.substr (mark + temporaryMark.size());
    const auto dash = numbers.find (L'-');
    if (dash == std::wstring_view::npos || dash > 9 || !allDigits (numbers.substr (0, dash)) ||
        !allDigits (numbers.substr (dash + 1)))
        return std::nullopt;
    return static_cast<DWORD> (std::stoul (std::wstring (numbers.substr (0, dash))));
}

bool isRunning (DWORD processId)
{
    const HANDLE process = ::OpenProcess (SYNCHRONIZE, FALSE, processId);
    if (process == nullptr)
        return ::GetLastError() != ERROR_INVALID_PARAMETER; // no such process, or not ours to see
    const bool running = ::WaitForSingleObject (process, 0) == WAIT_TIMEOUT;
    ::CloseHandle (process);
    return running;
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
        const auto writer = writerOf (entry.path().filename().wstring());
        std::error_code ignored;
        if (!writer || *writer == ::GetCurrentProcessId() || !entry.is_regular_file (ignored))
            continue;
        const auto changed = entry.last_write_time (ignored);
        if (ignored || (isRunning (*writer) && now - changed < staleAge))
            continue;
        std::filesystem::remove (entry.path(), ignored);
    }
}

// Creates a new, exclusively owned temporary file beside the target.
HANDLE createTemporary (const std::filesystem::path& target, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter{0};
    const auto folder = target.parent_path().empty() ? std::filesystem::path (".") : target.parent_path();
    for (int i = 0; i < attempts; ++i)
    {
        temporary = folder / (target.filename().wstring() + temporaryMark + std::to_wstring (::GetCurrentProcessId()) +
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

    removeStaleTemporaries (target.parent_path().empty() ? std::filesystem::path (".") : target.parent_path());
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
