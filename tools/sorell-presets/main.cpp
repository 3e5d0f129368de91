// SPDX-License-Identifier: GPL-3.0-or-later
// sorell-presets: checks, shows and converts VerinPro preset files.
#include "presets/PresetTool.h"

#include <iostream>

int main (int argc, char** argv)
{
    return PresetTool::run (std::vector<std::string> (argv + 1, argv + argc), std::cout, std::cerr);
}
