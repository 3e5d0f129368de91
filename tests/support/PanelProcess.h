// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The real panel program started for a GUI test on the current DISPLAY, with a private home
// and, when given, the simulator's runtime folder; its output goes to a log under the test
// artefacts. Killed when it goes unless it has ended.
class PanelProcess
{
public:
    // What a test may change around the panel before it starts.
    struct Surroundings
    {
        // Variables set for the panel (an effect server, a CA file, ...).
        juce::StringPairArray environment;
        // The folder the panel is started from (see PrivateProgramFolder); the built one
        // when none is given.
        juce::File programFolder;
    };

    explicit PanelProcess (const juce::File& runtimeFolder = {}, Surroundings surroundings = {});
    ~PanelProcess();

    bool start();
    bool isRunning() const;

    // Waits for the process to end; its exit status, or -1 when it is still running.
    int waitForExit (int timeoutMs);

    void terminate();

    int processId() const { return pid; }

    // The X window id of this process's visible window, or an empty text when none
    // appeared in time.
    juce::String findWindow (int timeoutMs = 10000) const;

    struct Geometry
    {
        int x = 0, y = 0, width = 0, height = 0;
    };
    static Geometry windowGeometry (const juce::String& window);

private:
    int pid = -1;
    juce::File runtime;
    Surroundings around;
    juce::TemporaryFile home;
};
