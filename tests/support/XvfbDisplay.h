// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// A private Xvfb server for one GUI test; sets DISPLAY for this process and its children
// and stops the server when it goes.
class XvfbDisplay
{
public:
    XvfbDisplay (int width = 1280, int height = 800);
    ~XvfbDisplay();

    bool isRunning() const { return pid > 0 && display.isNotEmpty(); }
    const juce::String& name() const { return display; }

    // Runs a command with DISPLAY set and returns its standard output (empty on failure).
    static juce::String run (const juce::StringArray& command, int timeoutMs = 10000);

    // Saves the whole screen as a PNG under the test artefacts folder and returns the file.
    juce::File screenshot (const juce::String& name) const;

private:
    void internWindowManagerAtoms() const;

    int pid = -1;
    juce::String display;
    juce::String previousDisplay;
};
