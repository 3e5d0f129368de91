// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchmarkMain.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>
#include <juce_gui_basics/juce_gui_basics.h>

int BenchmarkMain::run (int argc, char** argv, Report report)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const bool onStderr = report == Report::onStderr;
    if (onStderr && std::freopen ("/dev/null", "w", stdout) == nullptr)
        return 1;
    benchmark::Initialize (&argc, argv);
    benchmark::ConsoleReporter stderrReporter;
    stderrReporter.SetOutputStream (&std::cerr);
    stderrReporter.SetErrorStream (&std::cerr);
    // Without a reporter of ours the library makes the one its command line asks for.
    benchmark::RunSpecifiedBenchmarks (onStderr ? &stderrReporter : nullptr);
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
