// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// Where the system shows a diagnostic line (without its line feed): stderr when
// SORELL_DEBUG is set on Linux; the debugger output on Windows, and stderr too when
// SORELL_DEBUG=1.
namespace DebugOutput
{
void line (const juce::String& text);
}
