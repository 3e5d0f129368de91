// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayIcon.h"
#include "platform/DebugLog.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramFolder.h"
#include "platform/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

TEST (DebugLog, CaptureSeesLinesFromAnyThread)
{
    // Has to exist before the first write, as it is what collects the lines.
    DebugLog::Capture capture;
    DebugLog::write ("first");
    // Joining at once fixes the order of the two lines, so the lists can be compared exactly.
    std::thread ([] { DebugLog::write ("from a thread"); }).join();
    EXPECT_EQ (capture.lines(), juce::StringArray ({"first", "from a thread"}));
}

TEST (ProgramFolder, ChildJoinsBackslashPaths)
{
    const auto child = ProgramFolder::child ("ui\\panel\\bk.jpg");
    EXPECT_EQ (child, ProgramFolder::get().getChildFile ("ui").getChildFile ("panel").getChildFile ("bk.jpg"));
    EXPECT_TRUE (child.existsAsFile());
}

TEST (RuntimeFolder, CreatedPrivateWithItsParents)
{
    juce::TemporaryFile temp;
    // The temporary file's own path does not exist either, so several levels have to be created in
    // one call.
    const auto dir = temp.getFile().getChildFile ("not-yet").getChildFile ("sorell");
    // Must be set before ensureExists, which takes the folder from it. It is unset at the end so
    // that later tests do not inherit the path.
    setenv ("SORELL_RUNTIME_DIR", dir.getFullPathName().toRawUTF8(), 1);
    ASSERT_TRUE (RuntimeFolder::ensureExists());
    struct stat info
    {
    };
    ASSERT_EQ (::stat (dir.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits that stat reports in the same field, leaving the
    // permissions: everything for the owner, nothing for others.
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    temp.getFile().deleteRecursively();
    unsetenv ("SORELL_RUNTIME_DIR");
}

TEST (InstanceLock, OnePerRuntimeFolder)
{
    // Sets the mode explicitly, since the default one depends on the umask and a folder open to
    // others gives the state unusable.
    const auto privateFolder = []
    {
        auto folder = juce::File::createTempFile ("rt");
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
        return folder;
    };
    const auto mine = privateFolder();
    const auto other = privateFolder();
    {
        // The inner scope ends the first lock before the folder is tried again. The temporaries
        // beside it release theirs at the end of each statement.
        const InstanceLock first (mine);
        EXPECT_EQ (first.state(), InstanceLock::State::held);
        // Refused even within one process, so the lock must not be of a kind that the same process
        // may take twice.
        EXPECT_EQ (InstanceLock (mine).state(), InstanceLock::State::taken) << "a second start of the same user";
        EXPECT_EQ (InstanceLock (other).state(), InstanceLock::State::held) << "another runtime folder is not blocked";
    }
    EXPECT_EQ (InstanceLock (mine).state(), InstanceLock::State::held) << "free again once the first ends";

    // A folder others may write into could hold a lock file of theirs: no lock is taken.
    ::chmod (mine.getFullPathName().toRawUTF8(), 0777);
    EXPECT_EQ (InstanceLock (mine).state(), InstanceLock::State::unusable);
    mine.deleteRecursively();
    other.deleteRecursively();
}

TEST (TrayIcon, AboutTextUsesFirstVersionLine)
{
    const auto versionFile = ProgramFolder::child ("current_version.txt");
    juce::StringArray lines;
    versionFile.readLines (lines);
    // An empty list would make lines[0] an empty string and the comparison below meaningless.
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_EQ (TrayIcon::aboutText(), juce::String::fromUTF8 ("Sorell控制面板 ") + lines[0]);

    juce::TemporaryFile emptyFolder;
    emptyFolder.getFile().createDirectory();
    // Without a version file the text keeps its fixed beginning and nothing more. The override is
    // global, so it is set back to the test program folder before the test ends.
    ProgramFolder::overrideForTests (emptyFolder.getFile());
    EXPECT_EQ (TrayIcon::aboutText(), juce::String::fromUTF8 ("Sorell控制面板 "));
    ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
    emptyFolder.getFile().deleteRecursively();
}

TEST (TrayIcon, MenuHasFiveItemsInOrder)
{
    auto menu = TrayIcon::createMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    juce::StringArray texts;
    juce::Array<int> ids;
    while (it.next())
    {
        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);
        EXPECT_TRUE (it.getItem().isEnabled);
        EXPECT_FALSE (it.getItem().isTicked);
    }
    // Comparing the whole list also pins the count: an extra item or a separator would add an id.
    EXPECT_EQ (ids, juce::Array<int> ({1, 2, 3, 4, 5}));
    EXPECT_EQ (texts[4], juce::String::fromUTF8 ("退出面板"));
    EXPECT_EQ (texts[0], juce::String::fromUTF8 ("导出版本信息"));
}
