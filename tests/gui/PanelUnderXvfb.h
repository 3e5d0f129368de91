// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PanelProcess.h"
#include "support/XvfbDisplay.h"

#include <juce_graphics/juce_graphics.h>

// The real panel program on a private X server with the given runtime folder: finds its
// window, types and clicks into it with xdotool and takes screenshots with ImageMagick.
// Everything it started is stopped when it is destroyed.
class PanelUnderXvfb
{
public:
    explicit PanelUnderXvfb (const juce::File& runtimeFolder, PanelProcess::Surroundings surroundings = {});

    // True once the X server runs and the panel's window is mapped.
    bool started() const { return windowId.isNotEmpty(); }
    juce::String error() const { return failure; }

    bool panelRunning() const { return panel.isRunning(); }

    // Sends keys to the panel's window, as xdotool names them ("ctrl+k").
    bool key (const juce::String& keys);

    // Clicks a button (1 left, 3 right) at a point of the main content.
    bool click (juce::Point<int> contentPoint, int button = 1);

    // Presses the left button at one point of the main content, moves in steps to another
    // and releases it there.
    bool drag (juce::Point<int> from, juce::Point<int> to);

    // The same drag with keys pressed (as xdotool names them) while the button is held at
    // the end, before the release.
    bool dragPressingKey (juce::Point<int> from, juce::Point<int> to, const juce::String& keys);

    // A drag in `steps` moves as a hand makes them, then at once a click elsewhere: the hand
    // never waits for the panel between them.
    bool dragThenClick (juce::Point<int> from, juce::Point<int> to, int steps, juce::Point<int> clickAt);

    // Moves the mouse to a point of the window (its title bar included), clicking nothing.
    bool hover (juce::Point<int> windowPoint);

    // Types text as keys, one after the other, into whatever has the panel's keyboard focus.
    bool type (const juce::String& text);

    // Clicks a point of another window of the panel (a dialog, a menu): window coordinates.
    bool clickIn (const juce::String& window, juce::Point<int> windowPoint, int button = 1);

    // The first visible window whose title is the text, once it is there; empty when none
    // appeared within the time.
    juce::String waitForWindowNamed (const juce::String& title, int timeoutMs = 20000);
    // The first visible window of the panel other than its main window whose size is the
    // given one; empty when none appeared within the time.
    juce::String waitForWindowOfSize (juce::Point<int> size, int timeoutMs = 20000);
    // The panel's visible windows now, and the first that shows up that is not among them.
    juce::StringArray windows() const;
    juce::String waitForNewWindow (const juce::StringArray& before, int timeoutMs = 20000) const;
    // True once the window is no longer on the screen (within the time).
    bool waitUntilGone (const juce::String& window, int timeoutMs = 20000);

    // The X window id of the panel's main window.
    const juce::String& window() const { return windowId; }

    // Saves the window's picture under build/test-artifacts and loads it.
    juce::Image screenshot (const juce::String& name);
    // The same of another window of the panel.
    juce::Image screenshotOf (const juce::String& window, const juce::String& name);
    // The same of the whole screen, with windows of the panel's own such as menus.
    juce::Image screenshotScreen (const juce::String& name);
    // The same with what lies above the window (popup menus, dialogs): the screen's picture
    // where the window is.
    juce::Image screenshotWithWindowsAbove (const juce::String& name);

    // Where the main content starts in the window: inside the window's one-pixel border,
    // below its own title bar.
    static constexpr int titleBarHeight = 30;
    static constexpr int borderWidth = 1;
    static juce::Point<int> contentOrigin() { return {borderWidth, borderWidth + titleBarHeight}; }

private:
    bool run (const juce::StringArray& command);
    // An xdotool command that presses the left button at one point and moves to another.
    juce::StringArray pressAndMove (juce::Point<int> from, juce::Point<int> to) const;
    juce::StringArray visibleWindows (const juce::StringArray& criteria) const;

    XvfbDisplay server;
    PanelProcess panel;
    juce::String windowId;
    juce::String failure;
};
