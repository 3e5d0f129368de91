// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopSoundSettings.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// A folder of stand-in programs that write their arguments beside themselves when run.
struct StandInPrograms
{
    // Gives an unused path; the constructor makes it a directory, so the destructor has to delete
    // it with its contents.
    juce::TemporaryFile folder;

    StandInPrograms() { folder.getFile().createDirectory(); }
    ~StandInPrograms() { folder.getFile().deleteRecursively(); }

    juce::File dir() const { return folder.getFile(); }

    void add (const juce::String& name, bool executable = true) const
    {
        const auto file = dir().getChildFile (name);
        // The plain "\n" replaces JUCE's default line ending "\r\n", with which the kernel would
        // look for an interpreter named "/bin/sh\r".
        file.replaceWithText ("#!/bin/sh\necho \"$@\" > \"" + dir().getFullPathName() + "/ran-" + name + "\"\n", false,
                              false, "\n");
        ::chmod (file.getFullPathName().toRawUTF8(), executable ? 0755 : 0644);
    }
};

TEST (DesktopSoundSettings, FirstProgramFoundInTheSearchOrderWithItsArguments)
{
    StandInPrograms first, second;
    // The relative entry and the empty one between the two colons must yield no program; both real
    // folders are still empty for the first two checks.
    const auto path = "relative/dir::" + first.dir().getFullPathName() + ":" + second.dir().getFullPathName();

    EXPECT_TRUE (DesktopSoundSettings (path).command().isEmpty());
    EXPECT_FALSE (DesktopSoundSettings (path).open()) << "nothing happens without a program";

    second.add ("gnome-control-center");
    first.add ("pavucontrol", false); // not executable: passed over
    // The panel is found in the second folder, and its command carries the argument "sound" after
    // the full path.
    const juce::StringArray panel{second.dir().getChildFile ("gnome-control-center").getFullPathName(), "sound"};
    EXPECT_EQ (DesktopSoundSettings (path).command(), panel);

    second.add ("pavucontrol");
    const juce::StringArray mixer{second.dir().getChildFile ("pavucontrol").getFullPathName()};
    EXPECT_EQ (DesktopSoundSettings (path).command(), mixer) << "pavucontrol comes before the desktop's own panel";
}

TEST (DesktopSoundSettings, StartsTheProgramDetached)
{
    StandInPrograms programs;
    programs.add ("gnome-control-center");
    ASSERT_TRUE (DesktopSoundSettings (programs.dir().getFullPathName()).open());
    const auto ran = programs.dir().getChildFile ("ran-gnome-control-center");
    // The program runs on its own, so the test has to wait. The shell creates the file before echo
    // writes to it, hence the check of its size as well.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ran.existsAsFile() && ran.getSize() > 0; }, 5000));
    // The trim takes off the newline that echo adds.
    EXPECT_EQ (ran.loadFileAsString().trim(), "sound");
}
} // namespace
