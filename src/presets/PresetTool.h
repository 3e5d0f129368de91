// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the sorell-presets command-line tool runs without it.

#include <ostream>
#include <string>
#include <vector>

// The sorell-presets tool for people who build and share preset files: `check` tells why
// a category would be refused, `show` prints the presets, `convert` rewrites a file with
// numbered or named keys.
class PresetTool
{
public:
    static constexpr int success = 0;
    static constexpr int refused = 1;
    static constexpr int usageError = 2;

    // Runs the command in `args` (without the program name); returns the exit status.
    static int run (const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

private:
    static int check (const std::string& file, std::ostream& out, std::ostream& err);
    static int show (const std::string& file, std::ostream& out, std::ostream& err);
    static int convert (const std::string& form, const std::string& in, const std::string& out, std::ostream& log,
                        std::ostream& err);
    static void usage (std::ostream& stream);
};
