// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetTestData.h"

#include "platform/SafeFileWriter.h"

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PresetTestData;

namespace
{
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
