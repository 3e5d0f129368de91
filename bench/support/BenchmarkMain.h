// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main of a benchmark program whose benchmarks build the panel's components: the
// framework's GUI side is started for the whole run and its singletons deleted at the end.
namespace BenchmarkMain
{
enum class Report
{
    onStdout,
    // For programs that load a device library: it writes every send's result to standard
    // output, so standard output goes to /dev/null and the report to stderr.
    onStderr
};

int run (int argc, char** argv, Report report);
} // namespace BenchmarkMain
