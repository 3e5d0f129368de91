// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <sys/types.h>

// Runs the card-and-driver simulator for a test: a daemon of the built program folder in a
// fresh runtime folder under build/, with SORELL_RUNTIME_DIR pointing the test process (and
// the device libraries it loads) at it. The daemon is always stopped at the end.
//
//   class MyTest : public SimulatorFixture {};
//   TEST_F (MyTest, Something) { client ("driver", "down"); auto s = state(); ... }
class SimulatorFixture : public ::testing::Test
{
public:
    // One daemon process; usable on its own (benchmarks, tests that need two daemons in
    // turn). Stops the daemon when destroyed.
    class Daemon
    {
    public:
        // Starts `sorell-cardsim serve` plus extra arguments (e.g. "--load", file).
        explicit Daemon (const juce::StringArray& serveArguments = {});
        ~Daemon();

        bool isRunning() const { return pid > 0; }
        juce::File folder() const { return runtime; }

        // One client command over the control socket; false when refused or unanswered.
        bool command (const juce::StringArray& arguments, juce::String& output) const;
        juce::var state() const;

        // Stops the daemon (its folder stays until destruction) and starts a new one in it.
        void stop();
        bool start (const juce::StringArray& serveArguments = {});

    private:
        juce::File runtime;
        pid_t pid = -1;
        JUCE_DECLARE_NON_COPYABLE (Daemon)
    };

    static juce::File program();

protected:
    void SetUp() override;
    void TearDown() override;

    // A command that must succeed (the test fails otherwise); returns what it printed.
    template <typename... Args> juce::String client (const Args&... arguments)
    {
        return mustRun (juce::StringArray{argument (arguments)...});
    }

    // Command arguments: texts are UTF-8, numbers are written in decimal.
    static juce::String argument (const char* text) { return juce::String::fromUTF8 (text); }
    static juce::String argument (const std::string& text) { return juce::String::fromUTF8 (text.c_str()); }
    static juce::String argument (const juce::String& text) { return text; }
    template <typename Number> static juce::String argument (Number number) { return juce::String (number); }

    juce::String client (const juce::StringArray& arguments) { return mustRun (arguments); }

    // A command that may be refused: true when it was done; output receives its text.
    bool tryClient (const juce::StringArray& arguments, juce::String* output = nullptr);

    // The daemon's whole state, parsed.
    juce::var state();

    // [row, column] of every set cell of the driver's routing matrix, in order.
    std::vector<std::pair<int, int>> driverConnections();
    // The same cells as indexes of the whole matrix (row after row), in order.
    std::vector<int> driverCells();

    Daemon& daemon() { return *running; }
    juce::File runtimeFolder() const { return running->folder(); }

private:
    std::unique_ptr<Daemon> running;

    juce::String mustRun (const juce::StringArray& arguments);
};
