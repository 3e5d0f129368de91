// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

// The real panel program on a private X server: starts Xvfb (which reports its display
// through -displayfd), then build/panel/sorell-panel with a private HOME and the given
// runtime folder, finds its window with xdotool and takes screenshots with ImageMagick.
// Everything it started is killed when it is destroyed.
class PanelUnderXvfb
{
public:
    explicit PanelUnderXvfb (const juce::File& runtimeFolder);
    ~PanelUnderXvfb();

    // True once the X server runs and the panel's window is mapped.
    bool started() const { return windowId.isNotEmpty(); }
    juce::String error() const { return failure; }

    bool panelRunning();

    // Sends keys to the panel's window, as xdotool names them ("ctrl+k").
    bool key (const juce::String& keys);

    // Clicks the left button at a point of the main content.
    bool click (juce::Point<int> contentPoint);

    // Saves the window's picture under build/test-artifacts and loads it.
    juce::Image screenshot (const juce::String& name);

    // Where the main content starts in the window: below the window's own title bar.
    static constexpr int titleBarHeight = 30;
    static juce::Point<int> contentOrigin() { return {0, titleBarHeight}; }

private:
    bool startServer();
    bool startPanel (const juce::File& runtimeFolder);
    bool findWindow();
    bool run (const juce::StringArray& command, juce::String* output = nullptr);
    static void stop (pid_t& pid);

    juce::TemporaryFile home;
    juce::String display;
    juce::String windowId;
    juce::String failure;
    pid_t serverPid = -1;
    pid_t panelPid = -1;
};
