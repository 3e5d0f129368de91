// SPDX-License-Identifier: GPL-3.0-or-later
// The real program under Xvfb: window placement and size, the title bar, single instance.
#include "support/PanelProcess.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
bool isAmber (juce::Colour c)
{
    return c.getRed() > 180 && c.getGreen() > 100 && c.getBlue() < 90;
}
} // namespace

TEST (ApplicationShell, WindowOpensCentredWithFixedSizeAndTitleBar)
{
    XvfbDisplay display (1280, 800);
    ASSERT_TRUE (display.isRunning());
    PanelProcess panel;
    ASSERT_TRUE (panel.start());

    const auto window = panel.findWindow();
    ASSERT_TRUE (window.isNotEmpty());
    juce::Thread::sleep (500); // let the first paint land
    const auto geometry = PanelProcess::windowGeometry (window);
    EXPECT_EQ (geometry.width, 920);
    EXPECT_EQ (geometry.height, 640);
    EXPECT_EQ (geometry.x, (1280 - 920) / 2);
    EXPECT_EQ (geometry.y, (800 - 640) / 2);

    const auto shot = display.screenshot ("main-window");
    const auto image = juce::ImageFileFormat::loadFrom (shot);
    ASSERT_TRUE (image.isValid());
    // The title band ends with its accent line on rows 28 and 29; the content starts at 30.
    const int x = geometry.x + 100;
    EXPECT_TRUE (isAmber (image.getPixelAt (x, geometry.y + 29)));
    EXPECT_FALSE (isAmber (image.getPixelAt (x, geometry.y + 31)));
    EXPECT_FALSE (isAmber (image.getPixelAt (x, geometry.y + 15)));
}

TEST (ApplicationShell, SecondStartExitsAtOnceWhileFirstRuns)
{
    XvfbDisplay display;
    ASSERT_TRUE (display.isRunning());
    PanelProcess first;
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (first.findWindow().isNotEmpty());

    PanelProcess second;
    ASSERT_TRUE (second.start());
    EXPECT_EQ (second.waitForExit (5000), 0);

    EXPECT_TRUE (first.isRunning());
    const auto windows = XvfbDisplay::run ({"xdotool", "search", "--onlyvisible", "--name", "Sorell"});
    EXPECT_EQ (juce::StringArray::fromLines (windows.trim()).size(), 1) << windows;
}

TEST (ApplicationShell, WithoutDisplayExitsWithAMessage)
{
    juce::TemporaryFile home;
    const auto program = juce::File (SORELL_TEST_PROGRAM_DIR).getChildFile ("sorell-panel").getFullPathName();
    juce::ChildProcess panel;
    // Without DISPLAY the framework falls back to ":0", which a test machine may have.
    ASSERT_TRUE (panel.start ({"env", "DISPLAY=:65000", "HOME=" + home.getFile().getFullPathName(), program},
                              juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut));
    const auto output = panel.readAllProcessOutput();
    ASSERT_TRUE (panel.waitForProcessToFinish (10000));
    EXPECT_EQ (panel.getExitCode(), 1u);
    EXPECT_TRUE (output.contains ("no display")) << output;
}
