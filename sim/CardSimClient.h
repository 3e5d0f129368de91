// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The command-line client: sends one command to the daemon of the runtime folder and
// prints its answer. `save FILE` asks for the state and writes it.
class CardSimClient
{
public:
    explicit CardSimClient (const juce::File& runtimeFolder);

    // Returns the process exit code: 0 done, 1 refused, 2 no daemon answers.
    int run (const std::vector<std::string>& arguments);

    // One command; false when the daemon refused it or could not be reached.
    bool send (const std::vector<std::string>& arguments, std::string& output, bool& reached);

private:
    const juce::File runtime;
};
