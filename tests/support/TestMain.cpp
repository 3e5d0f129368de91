// SPDX-License-Identifier: GPL-3.0-or-later
// Shared main of every test executable: JUCE's message system runs on the test thread and
// the panel finds its skin and libraries in the built program folder.
#include "platform/ProgramFolder.h"
#include "support/XvfbDisplay.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <sys/stat.h>
#include <unistd.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
#if SORELL_TEST_OWN_DISPLAY
    // The framework binds to the display it first sees, so the server comes first.
    XvfbDisplay display;
    if (!display.isRunning())
    {
        std::fprintf (stderr, "cannot start Xvfb\n");
        return 1;
    }
    // The program started in this process takes the user's single-instance lock in its
    // runtime folder: a private one, so that no panel running on the machine stops it.
    const auto runtime = juce::File (SORELL_TEST_ARTIFACTS_DIR).getChildFile ("gui-rt-" + juce::String (::getpid()));
    runtime.createDirectory();
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    ::setenv ("SORELL_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
#else
    // Layers without a display of their own must not fall back to ":0", which may be a GUI
    // test's server that vanishes under them.
    ::setenv ("DISPLAY", ":65000", 1);
#endif
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
#if SORELL_TEST_OWN_DISPLAY
        // The framework connects at its first use of the display: make that now, while
        // DISPLAY names this process's own server and not one a test starts later.
        juce::Desktop::getInstance().getDisplays();
#endif
        ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
        juce::File (SORELL_TEST_ARTIFACTS_DIR).createDirectory();
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }
#if SORELL_TEST_OWN_DISPLAY
    runtime.deleteRecursively();
#endif
    return result;
}
