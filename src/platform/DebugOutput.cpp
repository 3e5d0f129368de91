// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>

// Prints the line to stderr if SORELL_DEBUG was set, even to nothing, at the first call; later
// changes to the variable have no effect.
void DebugOutput::line (const juce::String& text)
{
    static const bool enabled = std::getenv ("SORELL_DEBUG") != nullptr;
    if (!enabled)
        return;
    const auto utf8 = text.toStdString();
    std::fprintf (stderr, "%s\n", utf8.c_str());
}
