// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/CommandReply.h"
#include "commands/PanelCommand.h"
#include "platform/CommandConnection.h"

#include <juce_core/juce_core.h>

#include <optional>

// The side of a program started with an action: it forwards the command to the panel
// already running for this user (starting one first with --start), prints the one line that
// says what happened to standard error (and a listing to standard output) and gives the
// program's exit status. No window is made.
class CommandForwarder
{
public:
    enum Status
    {
        done = 0,
        refused = 1,
        usageError = 2,
        noPanel = 3,
        noAnswer = 4
    };

    struct Result
    {
        int status = done;
        juce::String line;   // for standard error
        juce::String output; // for standard output
    };

    // How long a started panel may take until its channel answers.
    static constexpr int startTimeoutMs = 30000;

    // What the arguments ask for, done and printed: the exit status, or nothing when they
    // ask to start the panel itself.
    static std::optional<int> run (const juce::StringArray& arguments);

    // The command sent to the running panel and its reply.
    static Result send (const PanelCommand& command, bool waitForDevice = false);

    // The same, after starting the panel program `program` when none runs.
    static Result startAndSend (const PanelCommand& command, const juce::File& program);

private:
    static Result exchange (CommandConnection& connection, const PanelCommand& command, bool waitForDevice);
    static Result fromReply (const CommandReply& reply);
    static void print (const Result& result);
};
