// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SharedLibrary.h"

#include <windows.h>

void* SharedLibrary::open (const juce::File& file)
{
    const auto path = file.withFileExtension ("dll").getFullPathName();
    // The library's own imports are looked up beside it first, not in the working folder.
    return ::LoadLibraryExW (path.toWideCharPointer(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* SharedLibrary::symbol (void* handle, const char* name)
{
    if (handle == nullptr)
        return nullptr;
    return reinterpret_cast<void*> (::GetProcAddress (static_cast<HMODULE> (handle), name));
}

void SharedLibrary::close (void* handle)
{
    if (handle != nullptr)
        ::FreeLibrary (static_cast<HMODULE> (handle));
}
