// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/PanelCommand.h"

#include <juce_core/juce_core.h>

#include <optional>

// What the program's command line asks for: nothing (start the panel), the help, or one
// action for the panel already running, possibly starting it first.
class CommandLine
{
public:
    enum class Mode
    {
        startPanel,
        help,
        forward,
        usageError
    };

    struct Parsed
    {
        Mode mode = Mode::startPanel;
        std::optional<PanelCommand> command; // with forward
        bool startIfMissing = false;         // --start: start the panel when none runs
        juce::String error;                  // with usageError
    };

    // The arguments after the program's name.
    static Parsed parse (const juce::StringArray& arguments);

    static juce::String helpText();

private:
    static Parsed usage (const juce::String& error);
};
