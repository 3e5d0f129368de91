// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PanelUnderXvfb.h"

namespace
{
// Drives the panel's process on its own X server by running command-line tools: xdotool for input
// and window searches, import for pictures. Input and single-window pictures go through run, which
// points the tool at the server's display and keeps a text when it fails; searches go through
// visibleWindows, which the waiting methods repeat until a deadline. Points of the main content
// are shifted by contentOrigin first, while hover and clickIn take window coordinates as they are.
// The constructor finds the windowId that later calls aim at, so they are of use only once
// started() is true.
const juce::File artifacts (SORELL_TEST_ARTIFACTS_DIR);
}

// Each step needs the one before, so the chain stops at the first failure and leaves windowId
// empty, which is what started() tests. The server member is declared before the panel, so it is
// built first and destroyed last.
PanelUnderXvfb::PanelUnderXvfb (const juce::File& runtimeFolder, PanelProcess::Surroundings surroundings)
    : panel (runtimeFolder, std::move (surroundings))
{
    artifacts.createDirectory();
    if (!server.isRunning())
        failure = "Xvfb could not be started";
    else if (!panel.start())
        failure = "sorell-panel could not be started";
    else if ((windowId = panel.findWindow()).isEmpty())
        failure = "the panel's window did not appear (see its panel-*.log)";
}

bool PanelUnderXvfb::run (const juce::StringArray& command)
{
    // Going through env sets DISPLAY for this one command and leaves the test process's own
    // display as it is.
    juce::StringArray withDisplay{"env", "DISPLAY=" + server.name()};
    withDisplay.addArray (command);
    juce::ChildProcess process;
    if (!process.start (withDisplay, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    // The tools used here end by themselves; reading to the end waits for that.
    const auto text = process.readAllProcessOutput();
    // The exit code counts only once the process has ended, hence the wait without a limit.
    process.waitForProcessToFinish (-1);
    if (process.getExitCode() == 0)
        return true;
    // A later success does not clear this text, so error() tells of the last command that failed.
    failure = command.joinIntoString (" ") + " failed: " + text.trim();
    return false;
}

bool PanelUnderXvfb::key (const juce::String& keys)
{
    // Without a window manager there is no activation: focus the window and type into it.
    return run ({"xdotool", "windowfocus", windowId}) && run ({"xdotool", "key", "--clearmodifiers", keys});
}

bool PanelUnderXvfb::click (juce::Point<int> contentPoint, int button)
{
    // With a border of 1 and a title bar of 30, content point (189, 29) becomes window point (190,
    // 60).
    const auto at = contentPoint + contentOrigin();
    return run ({"xdotool", "mousemove", "--window", windowId, juce::String (at.x), juce::String (at.y), "click",
                 juce::String (button)});
}

// The command returned leaves the button down: each caller has to append the mouseup, or the
// button stays held for the commands that follow.
juce::StringArray PanelUnderXvfb::pressAndMove (juce::Point<int> from, juce::Point<int> to) const
{
    const auto start = from + contentOrigin();
    juce::StringArray command{
        "xdotool", "mousemove", "--window", windowId, juce::String (start.x), juce::String (start.y), "mousedown", "1"};
    // Several motion events, as a hand makes them, so the panel sees a drag and not a click.
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step)
    {
        // Multiplying before dividing keeps rounding from adding up and ends exactly on the
        // target: a move of 20 pixels passes 2, 5, 7 and so on, and step 8 gives 20.
        const auto at = start + (to - from) * step / steps;
        command.addArray (
            {"sleep", "0.05", "mousemove", "--window", windowId, juce::String (at.x), juce::String (at.y)});
    }
    return command;
}

bool PanelUnderXvfb::drag (juce::Point<int> from, juce::Point<int> to)
{
    auto command = pressAndMove (from, to);
    command.addArray ({"sleep", "0.05", "mouseup", "1"});
    return run (command);
}

bool PanelUnderXvfb::dragPressingKey (juce::Point<int> from, juce::Point<int> to, const juce::String& keys)
{
    // Focused first, as for key(); the held button is not cleared with the modifiers.
    auto command = pressAndMove (from, to);
    // Index 0 is the program's name, so the focus command goes right behind it and runs before the
    // button is pressed.
    command.insert (1, "windowfocus");
    command.insert (2, windowId);
    command.addArray ({"sleep", "0.05", "key", keys, "sleep", "0.05", "mouseup", "1"});
    return run (command);
}

// Drag, release and second click form one xdotool command, so no process start comes between them.
// The pauses alone make 20 steps last 0.6 seconds; with 0 steps the button comes up where it went
// down.
bool PanelUnderXvfb::dragThenClick (juce::Point<int> from, juce::Point<int> to, int steps, juce::Point<int> clickAt)
{
    const auto start = from + contentOrigin();
    juce::StringArray command{
        "xdotool", "mousemove", "--window", windowId, juce::String (start.x), juce::String (start.y), "mousedown", "1"};
    for (int step = 1; step <= steps; ++step)
    {
        const auto at = start + (to - from) * step / steps;
        command.addArray (
            {"sleep", "0.03", "mousemove", "--window", windowId, juce::String (at.x), juce::String (at.y)});
    }
    const auto click = clickAt + contentOrigin();
    command.addArray ({"sleep", "0.03", "mouseup", "1", "mousemove", "--window", windowId, juce::String (click.x),
                       juce::String (click.y), "click", "1"});
    return run (command);
}

bool PanelUnderXvfb::hover (juce::Point<int> windowPoint)
{
    return run (
        {"xdotool", "mousemove", "--window", windowId, juce::String (windowPoint.x), juce::String (windowPoint.y)});
}

bool PanelUnderXvfb::type (const juce::String& text)
{
    // The framework hands every key to its focused component, whichever of its windows the
    // server sends it to.
    return run ({"xdotool", "windowfocus", windowId}) && run ({"xdotool", "type", "--delay", "30", text});
}

bool PanelUnderXvfb::clickIn (const juce::String& window, juce::Point<int> windowPoint, int button)
{
    return run ({"xdotool", "mousemove", "--window", window, juce::String (windowPoint.x), juce::String (windowPoint.y),
                 "click", juce::String (button)});
}

// Uses XvfbDisplay::run and not the member run, so a search that finds nothing leaves the failure
// text alone.
juce::StringArray PanelUnderXvfb::visibleWindows (const juce::StringArray& criteria) const
{
    juce::StringArray command{"env", "DISPLAY=" + server.name(), "xdotool", "search", "--onlyvisible"};
    command.addArray (criteria);
    auto found = juce::StringArray::fromLines (XvfbDisplay::run (command).trim());
    found.removeEmptyStrings();
    return found;
}

juce::String PanelUnderXvfb::waitForWindowNamed (const juce::String& title, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    // The search comes before the look at the clock, so even a timeout of 0 makes one attempt.
    do
    {
        // The search takes a pattern: the whole title, nothing more.
        for (const auto& window : visibleWindows ({"--name", "^" + title + "$"}))
            return window;
        juce::Thread::sleep (50);
    } while (juce::Time::getMillisecondCounter() < deadline);
    return {};
}

juce::String PanelUnderXvfb::waitForWindowOfSize (juce::Point<int> size, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    do
    {
        for (const auto& window : windows())
        {
            const auto g = PanelProcess::windowGeometry (window);
            // The main window is left out even if its size matches. Sizes are read anew in each
            // round, so a window that is resized after it appears is still found.
            if (window != windowId && g.width == size.x && g.height == size.y)
                return window;
        }
        juce::Thread::sleep (50);
    } while (juce::Time::getMillisecondCounter() < deadline);
    return {};
}

juce::StringArray PanelUnderXvfb::windows() const
{
    return visibleWindows ({"--pid", juce::String (panel.processId())});
}

// The list in before has to be taken ahead of the action that opens the window; otherwise the new
// window is already in it and the wait ends empty.
juce::String PanelUnderXvfb::waitForNewWindow (const juce::StringArray& before, int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    do
    {
        for (const auto& window : windows())
            if (!before.contains (window))
                return window;
        juce::Thread::sleep (50);
    } while (juce::Time::getMillisecondCounter() < deadline);
    return {};
}

// Only visible windows are searched, so one that is hidden but not destroyed counts as gone too.
bool PanelUnderXvfb::waitUntilGone (const juce::String& window, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    do
    {
        // An empty pattern matches every window, named or not.
        if (!visibleWindows ({"--name", ""}).contains (window))
            return true;
        juce::Thread::sleep (50);
    } while (juce::Time::getMillisecondCounter() < deadline);
    return false;
}

juce::Image PanelUnderXvfb::screenshot (const juce::String& name)
{
    return screenshotOf (windowId, name);
}

juce::Image PanelUnderXvfb::screenshotOf (const juce::String& window, const juce::String& name)
{
    const auto file = artifacts.getChildFile (name + ".png");
    // Without this, a picture left by an earlier call with the same name could be taken for the
    // new one.
    file.deleteFile();
    if (!run ({"import", "-display", server.name(), "-window", window, file.getFullPathName()}))
        return {};
    return juce::ImageFileFormat::loadFrom (file);
}

juce::Image PanelUnderXvfb::screenshotScreen (const juce::String& name)
{
    return juce::ImageFileFormat::loadFrom (server.screenshot (name));
}

juce::Image PanelUnderXvfb::screenshotWithWindowsAbove (const juce::String& name)
{
    // The whole screen cut in memory: asked for a part, import reads the window below it
    // and leaves what lies above black.
    const auto screen = screenshotScreen (name);
    const auto g = PanelProcess::windowGeometry (windowId);
    if (!screen.isValid() || g.width <= 0)
        return {};
    // Pixels keep the window's coordinates, as in screenshot(): for a window at (100, 50), pixel
    // (1, 31) is the screen's (101, 81). A window partly off the screen gives a smaller picture.
    return screen.getClippedImage ({g.x, g.y, g.width, g.height});
}
