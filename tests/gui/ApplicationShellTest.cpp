// SPDX-License-Identifier: GPL-3.0-or-later
// The real program under Xvfb: window placement and size, the title bar, single instance.
#include "support/PanelProcess.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <sys/stat.h>

namespace
{
bool isAmber (juce::Colour c)
{
    return c.getRed() > 180 && c.getGreen() > 100 && c.getBlue() < 90;
}

// A runtime folder of the panel's own, private as the panel requires.
struct PrivateFolder
{
    PrivateFolder()
    {
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    }
    ~PrivateFolder() { folder.deleteRecursively(); }
    const juce::File folder = juce::File::createTempFile ("panel-rt");
};
} // namespace

TEST (ApplicationShell, WindowOpensCentredWithFixedSizeAndTitleBar)
{
    XvfbDisplay display (1280, 800);
    ASSERT_TRUE (display.isRunning());
    PanelProcess panel;
    ASSERT_TRUE (panel.start());

    const auto window = panel.findWindow();
    ASSERT_TRUE (window.isNotEmpty());
    const auto geometry = PanelProcess::windowGeometry (window);
    EXPECT_EQ (geometry.width, 920);
    EXPECT_EQ (geometry.height, 640);
    EXPECT_EQ (geometry.x, (1280 - 920) / 2);
    EXPECT_EQ (geometry.y, (800 - 640) / 2);

    // The title band ends with its accent line on rows 28 and 29; the content starts at 30.
    // Screenshots until the first paint has drawn the accent line.
    const int x = geometry.x + 100;
    juce::Image image;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        image = juce::ImageFileFormat::loadFrom (display.screenshot ("main-window"));
        if (image.isValid() && isAmber (image.getPixelAt (x, geometry.y + 29)))
            break;
        juce::Thread::sleep (100);
    }
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (isAmber (image.getPixelAt (x, geometry.y + 29)));
    EXPECT_FALSE (isAmber (image.getPixelAt (x, geometry.y + 31)));
    EXPECT_FALSE (isAmber (image.getPixelAt (x, geometry.y + 15)));
}

TEST (ApplicationShell, SecondStartOfTheSameUserExitsAtOnceWhileFirstRuns)
{
    XvfbDisplay display;
    ASSERT_TRUE (display.isRunning());
    const PrivateFolder runtime;
    PanelProcess first (runtime.folder);
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (first.findWindow().isNotEmpty());

    PanelProcess second (runtime.folder);
    ASSERT_TRUE (second.start());
    EXPECT_EQ (second.waitForExit (5000), 0);

    EXPECT_TRUE (first.isRunning());
    const auto windows = XvfbDisplay::run ({"xdotool", "search", "--onlyvisible", "--name", "Sorell"});
    EXPECT_EQ (juce::StringArray::fromLines (windows.trim()).size(), 1) << windows;
}

// The lock is the user's, in the runtime folder: a panel of another runtime folder (another
// user's, or another test's) is never blocked by it.
TEST (ApplicationShell, PanelsOfDifferentRuntimeFoldersRunSideBySide)
{
    XvfbDisplay display;
    ASSERT_TRUE (display.isRunning());
    const PrivateFolder one, other;
    PanelProcess first (one.folder);
    PanelProcess second (other.folder);
    ASSERT_TRUE (first.start());
    ASSERT_TRUE (second.start());
    EXPECT_TRUE (first.findWindow().isNotEmpty());
    EXPECT_TRUE (second.findWindow().isNotEmpty());
    EXPECT_TRUE (first.isRunning());
    EXPECT_TRUE (second.isRunning());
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
