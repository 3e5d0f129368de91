// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PanelUnderXvfb.h"

namespace
{
const juce::File artifacts (SORELL_TEST_ARTIFACTS_DIR);
}

PanelUnderXvfb::PanelUnderXvfb (const juce::File& runtimeFolder) : panel (runtimeFolder)
{
    artifacts.createDirectory();
    if (!server.isRunning())
        failure = "Xvfb could not be started";
    else if (!panel.start())
        failure = "sorell-panel could not be started";
    else if ((windowId = panel.findWindow()).isEmpty())
        failure = "the panel's window did not appear (see panel.log)";
}

bool PanelUnderXvfb::run (const juce::StringArray& command)
{
    juce::StringArray withDisplay{"env", "DISPLAY=" + server.name()};
    withDisplay.addArray (command);
    juce::ChildProcess process;
    if (!process.start (withDisplay, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    // The tools used here end by themselves; reading to the end waits for that.
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);
    if (process.getExitCode() == 0)
        return true;
    failure = command.joinIntoString (" ") + " failed: " + text.trim();
    return false;
}

bool PanelUnderXvfb::key (const juce::String& keys)
{
    // Without a window manager there is no activation: focus the window and type into it.
    return run ({"xdotool", "windowfocus", windowId}) && run ({"xdotool", "key", "--clearmodifiers", keys});
}

bool PanelUnderXvfb::click (juce::Point<int> contentPoint)
{
    const auto at = contentPoint + contentOrigin();
    return run ({"xdotool", "mousemove", "--window", windowId, juce::String (at.x), juce::String (at.y), "click", "1"});
}

juce::Image PanelUnderXvfb::screenshot (const juce::String& name)
{
    const auto file = artifacts.getChildFile (name + ".png");
    file.deleteFile();
    if (!run ({"import", "-display", server.name(), "-window", windowId, file.getFullPathName()}))
        return {};
    return juce::ImageFileFormat::loadFrom (file);
}

juce::Image PanelUnderXvfb::screenshotWithWindowsAbove (const juce::String& name)
{
    const auto file = artifacts.getChildFile (name + ".png");
    file.deleteFile();
    // The whole screen, cut in memory: asked for a part, import reads the window below it
    // and leaves what lies above black.
    if (!run ({"import", "-display", server.name(), "-window", "root", file.getFullPathName()}))
        return {};
    const auto screen = juce::ImageFileFormat::loadFrom (file);
    const auto g = PanelProcess::windowGeometry (windowId);
    if (!screen.isValid() || g.width <= 0)
        return {};
    return screen.getClippedImage ({g.x, g.y, g.width, g.height});
}
