// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <string>

// A file's SHA-256 in lower-case hex, as the simulator reports what a card received.
std::string sha256Of (const juce::File& file);
