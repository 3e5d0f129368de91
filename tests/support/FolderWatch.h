// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include <sys/types.h>

// Waits for what a program started by a test writes into a folder (a pid file, a line of
// its log): the condition is looked at again each time a file there is created, written or
// moved in, never on a clock. False when the bound passes first.
bool waitForFolderChange (const juce::File& folder, const std::function<bool()>& condition, int timeoutMs = 10000);

// Waits until the process has ended (any process the test may signal, not only a child);
// false when the bound passes first.
bool waitForProcessEnd (pid_t pid, int timeoutMs = 10000);
