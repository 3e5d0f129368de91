// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RuntimeFolderPath.h"

#include <cstdlib>
#include <windows.h>

namespace
{
std::string toUtf8 (const wchar_t* wide)
{
    const int needed = ::WideCharToMultiByte (CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1)
        return {};
    std::string text (static_cast<size_t> (needed), '\0');
    ::WideCharToMultiByte (CP_UTF8, 0, wide, -1, text.data(), needed, nullptr, nullptr);
    text.resize (static_cast<size_t> (needed - 1));
    return text;
}

// The Windows name of a path of the Unix host, which only Wine can tell (through its Z:
// drive or any other it maps); nothing on Windows itself.
std::string hostPathToWindows (const std::string& unixPath)
{
    using Translate = WCHAR*(CDECL*)(const char*);
    const HMODULE kernel = ::GetModuleHandleW (L"kernel32.dll");
    const auto translate =
        reinterpret_cast<Translate> (reinterpret_cast<void*> (::GetProcAddress (kernel, "wine_get_dos_file_name")));
    if (translate == nullptr)
        return {};
    WCHAR* dosPath = translate (unixPath.c_str());
    if (dosPath == nullptr)
        return {};
    auto path = toUtf8 (dosPath);
    ::HeapFree (::GetProcessHeap(), 0, dosPath);
    return path;
}
} // namespace

std::string RuntimeFolderPath::get()
{
    // Only a simulator has a runtime folder on Windows: the Linux path it was given, seen
    // through Wine. Without one the panel uses the card's driver and the maker's libraries.
    const char* value = std::getenv ("SORELL_RUNTIME_DIR");
    if (value == nullptr || *value == 0)
        return {};
    const std::string path (value);
    return path.front() == '/' ? hostPathToWindows (path) : path;
}

bool RuntimeFolderPath::ensureExists()
{
    // The simulator makes its folder private on its own side; the panel never creates it.
    const auto path = get();
    if (path.empty())
        return false;
    const int needed = ::MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide (static_cast<size_t> (needed), L'\0');
    ::MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, wide.data(), needed);
    const DWORD attributes = ::GetFileAttributesW (wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
