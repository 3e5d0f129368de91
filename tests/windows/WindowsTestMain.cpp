// SPDX-License-Identifier: GPL-3.0-or-later
// Main of the Windows unit tests: the framework's message system runs on the test thread.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
