// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// What the running panel answers to a command: the outcome, one line that says what
// happened, and the output of a listing (lines), if any.
struct CommandReply
{
    enum class Outcome : uint32_t
    {
        done = 0,
        refused = 1,    // the panel or the card cannot do it (now)
        badRequest = 2, // the request was not a valid command
        noAnswer = 3    // the panel did not finish it within its bound
    };

    Outcome outcome = Outcome::done;
    juce::String message;
    juce::String output;

    static CommandReply done (juce::String message, juce::String output = {})
    {
        return {Outcome::done, std::move (message), std::move (output)};
    }
    static CommandReply refused (juce::String message) { return {Outcome::refused, std::move (message), {}}; }
};
