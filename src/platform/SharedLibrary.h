// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// A library of the program folder loaded at run time, and its entry points by name. The
// panel names each library by its base name and the Linux suffix (".so"); on Windows the
// same base name with ".dll" is loaded.
namespace SharedLibrary
{
// The loaded library, or nullptr when it cannot be loaded.
void* open (const juce::File& file);

// The entry point, or nullptr when the library has none of that name.
void* symbol (void* handle, const char* name);

void close (void* handle);
} // namespace SharedLibrary
