// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// The panel's diagnostic convention: one line to stderr when SORELL_DEBUG is set, else nothing.
inline void debugLine (const std::string& text)
{
    if (std::getenv ("SORELL_DEBUG") != nullptr)
        std::fprintf (stderr, "libmp3: %s\n", text.c_str());
}
