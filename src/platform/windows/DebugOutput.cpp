// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>

// Writes a line to the Windows debugger output, and to standard error too when SORELL_DEBUG is
// exactly "1". The variable is read once, at the first call, so later changes have no effect.
void DebugOutput::line (const juce::String& text)
{
    const auto withBreak = text + "\n";
    ::OutputDebugStringW (withBreak.toWideCharPointer());

    static const bool toStderr = []
    {
        const char* value = std::getenv ("SORELL_DEBUG");
        return value != nullptr && std::strcmp (value, "1") == 0;
    }();
    if (!toStderr)
        return;
    const auto utf8 = text.toStdString();
    std::fprintf (stderr, "%s\n", utf8.c_str());
    std::fflush (stderr);
}
