// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayIcon.h"
#include "platform/AnsiText.h"
#include "platform/DebugLog.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramFolder.h"
#include "platform/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

// Pinned to the code page's own bytes: a round trip through one codec would pass with any
// wrong table, and the card and its libraries read these bytes, not our codec.
TEST (AnsiText, ConvertsToAndFromTheGbkCodePage)
{
    const struct
    {
        const char* text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"升", {0xC9, 0xFD}},
        {"升级完成", {0xC9, 0xFD, 0xBC, 0xB6, 0xCD, 0xEA, 0xB3, 0xC9}},
        {"擦除设备程序 v1.2",
         {0xB2, 0xC1, 0xB3, 0xFD, 0xC9, 0xE8, 0xB1, 0xB8, 0xB3, 0xCC, 0xD0, 0xF2, 0x20, 0x76, 0x31, 0x2E, 0x32}},
        {"掌声", {0xD5, 0xC6, 0xC9, 0xF9}},
    };
    for (const auto& c : cases)
    {
        const auto text = juce::String::fromUTF8 (c.text);
        const auto gbk = AnsiText::fromString (text);
        EXPECT_EQ (std::vector<uint8_t> (gbk.begin(), gbk.end()), c.bytes) << c.text;
        const std::string raw (c.bytes.begin(), c.bytes.end());
        EXPECT_EQ (AnsiText::toString (raw.data(), raw.size()), text) << c.text;
    }
}

TEST (AnsiText, ReadsStopAtZeroOrLimit)
{
    const char bytes[] = {'a', 'b', 'c', 'd'}; // no terminating zero
    EXPECT_EQ (AnsiText::toString (bytes, 3), "abc");
    const char withZero[] = {'a', 0, 'c'};
    EXPECT_EQ (AnsiText::toString (withZero, 3), "a");
}

TEST (AnsiText, LimitedCutNeverSplitsACharacter)
{
    const auto text = juce::String::fromUTF8 ("a升级完成");
    EXPECT_EQ (AnsiText::fromStringLimited (text, 4).size(), 3u);
    EXPECT_EQ (AnsiText::fromStringLimited (text, 5).size(), 5u);
    EXPECT_EQ (AnsiText::fromStringLimited (text, 100).size(), 9u);
}

TEST (DebugLog, CaptureSeesLinesFromAnyThread)
{
    DebugLog::Capture capture;
    DebugLog::write ("first");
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
    const auto dir = temp.getFile().getChildFile ("not-yet").getChildFile ("sorell");
    setenv ("SORELL_RUNTIME_DIR", dir.getFullPathName().toRawUTF8(), 1);
    ASSERT_TRUE (RuntimeFolder::ensureExists());
    struct stat info
    {
    };
    ASSERT_EQ (::stat (dir.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    temp.getFile().deleteRecursively();
    unsetenv ("SORELL_RUNTIME_DIR");
}

TEST (InstanceLock, OnePerRuntimeFolder)
{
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
        const InstanceLock first (mine);
        EXPECT_EQ (first.state(), InstanceLock::State::held);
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
    ASSERT_FALSE (lines.isEmpty());
    EXPECT_EQ (TrayIcon::aboutText(), juce::String::fromUTF8 ("Sorell控制面板 ") + lines[0]);

    juce::TemporaryFile emptyFolder;
    emptyFolder.getFile().createDirectory();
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
    EXPECT_EQ (ids, juce::Array<int> ({1, 2, 3, 4, 5}));
    EXPECT_EQ (texts[4], juce::String::fromUTF8 ("退出面板"));
    EXPECT_EQ (texts[0], juce::String::fromUTF8 ("导出版本信息"));
}
