// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetTestData.h"

#include "platform/SafeFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace PresetTestData;

namespace
{
// While set, syncing a folder fails as a failing disk makes it fail.
std::atomic<bool> folderSyncFails{false};
} // namespace

// Every fsync of this test program passes here first, so a test can make the folder's fail.
extern "C" int fsync (int fd)
{
    struct stat info
    {
    };
    if (folderSyncFails && ::fstat (fd, &info) == 0 && S_ISDIR (info.st_mode))
    {
        errno = EIO;
        return -1;
    }
    static const auto system = reinterpret_cast<int (*) (int)> (::dlsym (RTLD_NEXT, "fsync"));
    return system (fd);
}

namespace
{
// The id of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit (0);
    ::waitpid (child, nullptr, 0);
    return child;
}

// A small tmpfs over a scratch folder, unmounted when the test ends however it ends.
class ScopedTmpfs
{
public:
    ScopedTmpfs (const std::filesystem::path& where, const char* size) : path (where)
    {
        const std::string options = std::string ("size=") + size;
        mounted = ::mount ("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~ScopedTmpfs()
    {
        if (mounted)
            ::umount2 (path.c_str(), MNT_DETACH);
    }
    bool ok() const { return mounted; }
    bool makeReadOnly() const { return ::mount ("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    std::filesystem::path path;
    bool mounted = false;
};

std::string bigText (std::size_t size)
{
    std::string text (size, 'x');
    for (std::size_t i = 0; i < size; i += 61)
        text[i] = '\n';
    return text;
}

const std::string oldContent = "<?xml version=\"1.0\"?>\r\n<old/>\r\n";
} // namespace

TEST (SafeFileWriter, ReplacesTheFileAndKeepsItsPermissions)
{
    const auto folder = scratchFolder ("safe-replace");
    const auto target = folder / "save.xml";
    writeFile (target, oldContent);
    ::chmod (target.c_str(), 0640);

    ASSERT_TRUE (SafeFileWriter::write (target, "new"));
    EXPECT_EQ (readFile (target), "new");
    struct stat info
    {
    };
    ASSERT_EQ (::stat (target.c_str(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0640u);
    EXPECT_EQ (filesIn (folder), (std::vector<std::string>{"save.xml"}));

    // A missing folder is created.
    EXPECT_TRUE (SafeFileWriter::write (folder / "setting" / "list.xml", "x"));
    EXPECT_EQ (readFile (folder / "setting" / "list.xml"), "x");
}

TEST (SafeFileWriter, FailedRenameLeavesNoTemporary)
{
    const auto folder = scratchFolder ("safe-rename");
    const auto target = folder / "save.xml";
    std::filesystem::create_directories (target / "inside");

    EXPECT_FALSE (SafeFileWriter::write (target, "new"));
    EXPECT_TRUE (std::filesystem::is_directory (target / "inside"));
    EXPECT_EQ (filesIn (folder), (std::vector<std::string>{"save.xml"}));
}

TEST (SafeFileWriter, FullFileSystemKeepsTheOldFile)
{
    const auto folder = scratchFolder ("safe-full");
    ScopedTmpfs tmpfs (folder, "64k");
    if (!tmpfs.ok())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const auto target = folder / "save.xml";
    writeFile (target, oldContent);

    EXPECT_FALSE (SafeFileWriter::write (target, bigText (256 * 1024)));
    EXPECT_EQ (readFile (target), oldContent);
    EXPECT_EQ (filesIn (folder), (std::vector<std::string>{"save.xml"}));
}

TEST (SafeFileWriter, UnwritableFolderKeepsTheOldFile)
{
    const auto folder = scratchFolder ("safe-readonly");
    const auto target = folder / "save.xml";
    const auto expectUntouched = [&]
    {
        EXPECT_FALSE (SafeFileWriter::write (target, "new"));
        EXPECT_EQ (readFile (target), oldContent);
        EXPECT_EQ (filesIn (folder), (std::vector<std::string>{"save.xml"}));
    };
    if (::geteuid() != 0)
    {
        writeFile (target, oldContent);
        ::chmod (folder.c_str(), 0555);
        expectUntouched();
        ::chmod (folder.c_str(), 0755);
        return;
    }
    // Permissions do not stop root; a read-only mount does.
    ScopedTmpfs tmpfs (folder, "64k");
    if (!tmpfs.ok())
        GTEST_SKIP() << "running as root and mounting a tmpfs is not permitted here";
    writeFile (target, oldContent);
    ASSERT_TRUE (tmpfs.makeReadOnly());
    expectUntouched();
}

// A file size limit makes the write fail half-way on any file system, without privileges.
TEST (SafeFileWriter, WriteFailingHalfWayKeepsTheOldFile)
{
    const auto folder = scratchFolder ("safe-limit");
    const auto target = folder / "save.xml";
    writeFile (target, oldContent);

    struct rlimit saved
    {
    };
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    const bool written = SafeFileWriter::write (target, bigText (64 * 1024));
    ::setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (written);
    EXPECT_EQ (readFile (target), oldContent);
    EXPECT_EQ (filesIn (folder), (std::vector<std::string>{"save.xml"}));
}

// A write that crashed or was killed leaves its temporary behind; the next write into the
// folder removes it. Temporaries of running writers and files that only look alike stay.
TEST (SafeFileWriter, StaleTemporariesGoWithTheNextWrite)
{
    const auto folder = scratchFolder ("safe-stale");
    const auto ended = std::to_string (endedProcess());
    const auto self = std::to_string (::getpid());
    const std::vector<std::string> stale = {".save.xml.tmp-" + ended + "-3", ".list_new.xml.tmp-" + ended + "-0",
                                            ".save.xml.tmp-1-7"};
    const std::vector<std::string> kept = {
        ".save.xml.tmp-" + self + "-99", ".save.xml.tmp-1-8", "notes.tmp-" + ended + "-1",
        ".save.xml.tmp-" + ended,        ".save.xml.tmp-x-1", "save.xml"};
    for (const auto& name : stale)
        writeFile (folder / name, "<half");
    for (const auto& name : kept)
        writeFile (folder / name, "<kept/>");
    // Process 1 runs, but no write takes a day: that one is stale all the same.
    const auto dayAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours (25);
    std::filesystem::last_write_time (folder / ".save.xml.tmp-1-7", dayAgo);

    ASSERT_TRUE (SafeFileWriter::write (folder / "list.xml", "new"));
    auto expected = kept;
    expected.push_back ("list.xml");
    std::sort (expected.begin(), expected.end());
    auto names = filesIn (folder);
    std::sort (names.begin(), names.end());
    EXPECT_EQ (names, expected);
    EXPECT_EQ (readFile (folder / "save.xml"), "<kept/>");
}

// The rename is only safe once the folder is on the disk.
TEST (SafeFileWriter, FailedFolderSyncIsAFailedWrite)
{
    const auto folder = scratchFolder ("safe-folder-sync");
    const auto target = folder / "save.xml";
    writeFile (target, oldContent);

    folderSyncFails = true;
    const bool written = SafeFileWriter::write (target, "new");
    folderSyncFails = false;
    EXPECT_FALSE (written);
    EXPECT_EQ (filesIn (folder), (std::vector<std::string>{"save.xml"}));
    EXPECT_TRUE (SafeFileWriter::write (target, "new"));
}
