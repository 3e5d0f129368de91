// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

// Thin layer over the dynamic loader: open's result is the handle for symbol and close, which both
// accept a failed open's nullptr.
void* SharedLibrary::open (const juce::File& file)
{
    return ::dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
}

void* SharedLibrary::symbol (void* handle, const char* name)
{
    return handle != nullptr ? ::dlsym (handle, name) : nullptr;
}

void SharedLibrary::close (void* handle)
{
    if (handle != nullptr)
        ::dlclose (handle);
}
