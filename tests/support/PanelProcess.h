// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The real panel program started for a GUI test, with a private home and runtime folder;
// killed when it goes unless it has ended.
class PanelProcess
{
public:
    PanelProcess();
    ~PanelProcess();

    bool start();
    bool isRunning() const;

    // Waits for the process to end; its exit status, or -1 when it is still running.
    int waitForExit (int timeoutMs);

    void terminate();

    int processId() const { return pid; }

    // The X window id of the panel's main window, or an empty text when none appeared in time.
    static juce::String findWindow (int timeoutMs = 10000);

    struct Geometry
    {
        int x = 0, y = 0, width = 0, height = 0;
    };
    static Geometry windowGeometry (const juce::String& window);

private:
    int pid = -1;
    juce::TemporaryFile home;
};
