// SPDX-License-Identifier: GPL-3.0-or-later
// Shared main of every test executable: JUCE's message system runs on the test thread and
// the panel finds its skin and libraries in the built program folder.
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
    juce::File (SORELL_TEST_ARTIFACTS_DIR).createDirectory();
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
