// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows side of the platform interfaces, run under Wine.
#include "platform/InstanceLock.h"
#include "platform/RegularFile.h"
#include "platform/RuntimeFolderPath.h"
#include "platform/SafeFileWriter.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <windows.h>

namespace
{
// The tests drive the platform classes against real system state: locks held by this process,
// files on disk and an environment variable. File tests each work in a ScratchFolder of their own,
// which is created on construction and deleted with its contents at scope end, even when a failed
// ASSERT leaves the test early. Results are checked by reading the files back with readAll or by
// looking at what remains in the folder. The runtime folder test instead changes the process
// environment and puts it back at its end.
struct ScratchFolder
{
    ScratchFolder()
    {
        // The random 64-bit suffix keeps runs that overlap, or a folder left by an aborted run,
        // from sharing files.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("sorell-windows-test-" + juce::String::toHexString (juce::Random().nextInt64()));
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }
    juce::File folder;
};

std::string readAll (const juce::File& file)
{
    return file.loadFileAsString().toStdString();
}
} // namespace

TEST (WindowsInstanceLock, ASecondLockInTheSessionIsTaken)
{
    const InstanceLock first;
    ASSERT_EQ (first.state(), InstanceLock::State::held);
    {
        // This inner scope ends before the third lock is made, so the destructor of a refused lock
        // has already run by then. It must not release what the first one holds.
        const InstanceLock second;
        EXPECT_EQ (second.state(), InstanceLock::State::taken);
    }
    // The first one still holds it: a third start is refused too.
    const InstanceLock third;
    EXPECT_EQ (third.state(), InstanceLock::State::taken);
}

TEST (WindowsInstanceLock, IsFreeAgainOnceReleased)
{
    {
        // The scope's end destroys the holder, and that alone has to free the lock within the same
        // process.
        const InstanceLock first;
        ASSERT_EQ (first.state(), InstanceLock::State::held);
    }
    const InstanceLock again;
    EXPECT_EQ (again.state(), InstanceLock::State::held);
}

TEST (WindowsSafeFileWriter, ReplacesWholeAndLeavesNoTemporaryFile)
{
    const ScratchFolder scratch;
    // The parent folder does not exist yet, so the first write has to create it. Its non-ASCII
    // name also checks that paths stay wide all the way.
    const auto target = scratch.folder.getChildFile (juce::String::fromUTF8 ("预设")).getChildFile ("save.xml");
    const std::filesystem::path path (target.getFullPathName().toWideCharPointer());
    ASSERT_TRUE (SafeFileWriter::write (path, "first"));
    ASSERT_TRUE (SafeFileWriter::write (path, "second, longer"));
    EXPECT_EQ (readAll (target), "second, longer");
    // Folders and files are both counted, so the one child can only be save.xml and any leftover
    // temporary would raise the number.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// A temporary of a write that never ended (its process is gone) goes at the next write; one
// of a process still running, which may be writing, stays.
TEST (WindowsSafeFileWriter, RemovesTemporariesOfWritesThatNeverEnded)
{
    const ScratchFolder scratch;
    // A temporary is named after its target, then .tmp-, a process id and a further number. Here
    // the id stands for a process that is gone; the next name carries this test's own id.
    const auto stale = scratch.folder.getChildFile ("save.xml.tmp-999999996-0");
    const auto running = scratch.folder.getChildFile (
        "save.xml.tmp-" + juce::String (static_cast<juce::int64> (::GetCurrentProcessId())) + "-99");
    // This name contains .tmp- too, but does not begin with the target's name, so the cleanup must
    // pass it over.
    const auto unrelated = scratch.folder.getChildFile ("notes.tmp-old.txt");
    for (const auto& f : {stale, running, unrelated})
        ASSERT_TRUE (f.replaceWithText ("partial"));
    ASSERT_TRUE (SafeFileWriter::write (scratch.folder.getChildFile ("save.xml").getFullPathName().toWideCharPointer(),
                                        "whole"));
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (running.exists());
    EXPECT_TRUE (unrelated.exists());
}

TEST (WindowsSafeFileWriter, RenameNeverReplaces)
{
    const ScratchFolder scratch;
    const auto a = scratch.folder.getChildFile ("a.xml");
    const auto b = scratch.folder.getChildFile ("b.xml");
    a.replaceWithText ("a");
    b.replaceWithText ("b");
    const auto pathOf = [] (const juce::File& f)
    { return std::filesystem::path (f.getFullPathName().toWideCharPointer()); };
    // The refusal must leave both files alone: b keeps its text, and a has to be still there for
    // the move to c below.
    EXPECT_EQ (SafeFileWriter::renameWithoutReplacing (pathOf (a), pathOf (b)), SafeFileWriter::Move::targetExists);
    EXPECT_EQ (readAll (b), "b");
    const auto c = scratch.folder.getChildFile ("c.xml");
    EXPECT_EQ (SafeFileWriter::renameWithoutReplacing (pathOf (a), pathOf (c)), SafeFileWriter::Move::moved);
    EXPECT_EQ (readAll (c), "a");
    EXPECT_FALSE (a.exists());
}

TEST (WindowsRegularFile, ReadsFilesAndRefusesFoldersAndOversizedFiles)
{
    const ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("list.xml");
    file.replaceWithText ("0123456789");
    const auto pathOf = [] (const juce::File& f)
    { return std::filesystem::path (f.getFullPathName().toWideCharPointer()); };
    std::string text;
    // The limit is inclusive: ten bytes pass with a limit of 10 and are too large for 9.
    EXPECT_EQ (RegularFile::read (pathOf (file), 10, text), RegularFile::Result::ok);
    EXPECT_EQ (text, "0123456789");
    EXPECT_EQ (RegularFile::read (pathOf (file), 9, text), RegularFile::Result::tooLarge);
    // The limit of 100 is ample here, so the refusal comes from the path being a folder and not
    // from size.
    EXPECT_EQ (RegularFile::read (pathOf (scratch.folder), 100, text), RegularFile::Result::unreadable);
    EXPECT_EQ (RegularFile::read (pathOf (scratch.folder.getChildFile ("missing.xml")), 100, text),
               RegularFile::Result::unreadable);
}

TEST (WindowsRuntimeFolderPath, NamesTheSimulatorsLinuxFolderThroughWine)
{
    const char* before = std::getenv ("SORELL_RUNTIME_DIR");
    // The value is copied because later changes to the environment can invalidate the pointer.
    // Unset and empty can share one saved value, since _putenv_s removes a variable when given an
    // empty string.
    const std::string saved = before != nullptr ? before : "";

    ::_putenv_s ("SORELL_RUNTIME_DIR", "");
    EXPECT_EQ (RuntimeFolderPath::get(), "") << "without a simulator there is no runtime folder";

    // Wine shows the host's root as a drive (Z: in a fresh prefix).
    ::_putenv_s ("SORELL_RUNTIME_DIR", "/tmp");
    const auto translated = RuntimeFolderPath::get();
    // Only the ending is compared, because the drive letter depends on how the Wine prefix maps
    // the host's root. With Z: the result is Z:\tmp.
    EXPECT_TRUE (juce::String (translated).endsWithIgnoreCase (":\\tmp")) << translated;
    // The checks in this test are EXPECTs, which carry on after a failure, so the line restoring
    // the variable is still reached.
    EXPECT_TRUE (RuntimeFolderPath::ensureExists());

    ::_putenv_s ("SORELL_RUNTIME_DIR", saved.c_str());
}
