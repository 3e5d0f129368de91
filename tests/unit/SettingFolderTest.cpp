// SPDX-License-Identifier: GPL-3.0-or-later
// Where the preset folder "setting" lives: beside the program while that can be written,
// else in the user's data folder (an installed package), with the shipped files still read
// from the program folder.
#include "platform/SettingFolder.h"
#include "panels/hardware/VerinProHardware.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf8.h"
#include "presets/PresetNameDialog.h"
#include "replace/ReplacementList.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "support/TlsScopedVariable.h"
#include "unit/HidCtrlFake.h"
#include "unit/PresetTestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// A folder that can be made read-only for the running user: through its permissions for a
// user, and for root, whom permissions do not stop, as a tmpfs of its own remounted
// read-only. It starts empty and writable.
class LockableFolder
{
public:
    // Only an effective root user tries the mount, since && stops there for anyone else. The fresh
    // tmpfs hides whatever the directory held before. A refused mount leaves mounted false, which
    // ok() then reports for root, so a test must ask ok() before relying on lock().
    explicit LockableFolder (const fs::path& where) : path (where)
    {
        fs::create_directories (path);
        mounted = ::geteuid() == 0 && ::mount ("tmpfs", path.c_str(), "tmpfs", 0, "size=1m") == 0;
    }

    ~LockableFolder()
    {
        // Undoes whichever method was chosen at construction. MNT_DETACH takes the mount away even
        // if something below it is still in use, and 0755 gives the owner write permission again,
        // without which a later remove_all could not delete the entries inside.
        if (mounted)
            ::umount2 (path.c_str(), MNT_DETACH);
        else
            ::chmod (path.c_str(), 0755);
    }

    // A copy would unmount or chmod the same path a second time when it is destroyed.
    LockableFolder (const LockableFolder&) = delete;
    LockableFolder& operator= (const LockableFolder&) = delete;

    // False when running as root where mounting is not permitted.
    bool ok() const { return mounted || ::geteuid() != 0; }

    bool lock() const
    {
        // A remount changes only the flags of the existing tmpfs, so files written before lock()
        // stay there and readable. That is why tests fill the folder first and lock it afterwards.
        if (mounted)
            return ::mount ("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        // 0555 still lets the folder be listed and entered but stops entries being created in it.
        // A subfolder has its own permissions and is not locked by this.
        return ::chmod (path.c_str(), 0555) == 0;
    }

private:
    fs::path path;
    // Fixed at construction; it selects how lock() works and what the destructor has to undo.
    bool mounted = false;
};

// Gives names relative to the folder, nested ones included. They are sorted because directory
// iteration has no defined order, so two snapshots compare equal exactly when the same names
// exist. File contents are not compared.
std::vector<std::string> entriesBelow (const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator (folder))
        names.push_back (fs::relative (entry.path(), folder).string());
    std::sort (names.begin(), names.end());
    return names;
}

// State of the "setting" folder inside the program folder before a lookup: not created, created
// and left writable, or created and locked.
enum class Setting
{
    none,
    writable,
    readOnly
};

// Points the program folder, XDG_DATA_HOME and HOME into one scratch tree, so that a lookup
// falling back to the user's folders lands in that tree and not in the real home of whoever runs
// the tests.
class SettingFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = PresetTestData::scratchFolder (std::string ("setting-folder-") + info->name());
        // The variables are optionals because their values depend on root, which is known only
        // here. They stay in force until the fixture is destroyed.
        dataHome.emplace ("XDG_DATA_HOME", data().string());
        userHome.emplace ("HOME", home().string());
        ProgramFolder::overrideForTests (juce::File (program().string()));
    }

    // The override is global to the process, so it is pointed back at the test program folder for
    // the tests that follow.
    void TearDown() override { ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR)); }

    fs::path program() const { return root / "program"; }
    fs::path data() const { return root / "data"; }
    fs::path home() const { return root / "home"; }

    // Asks for the folder anew at each call, so a test can change permissions or variables between
    // two calls and compare the answers.
    static std::string chosen() { return SettingFolder::get().getFullPathName().toStdString(); }

    fs::path root;
    std::optional<TlsScopedVariable> dataHome, userHome;
};

TEST_F (SettingFolderTest, ProgramFolderHoldsTheSettingsOnlyWhileTheyCanBeWrittenThere)
{
    const struct
    {
        const char* what;
        bool programReadOnly;
        Setting setting;
        bool inProgramFolder;
    } cases[] = {
        {"a folder of the user's own", false, Setting::none, true},
        {"its setting folder there already", false, Setting::writable, true},
        {"a setting folder the user cannot write", false, Setting::readOnly, false},
        {"an installed program", true, Setting::none, false},
        {"an installed program with a setting folder the user may write", true, Setting::writable, true},
        {"an installed program with a read-only setting folder", true, Setting::readOnly, false},
    };
    for (const auto& c : cases)
    {
        // Works only because the previous row released its locks at the end of the loop; a folder
        // still mounted or read-only could not be cleared.
        fs::remove_all (program());
        std::optional<LockableFolder> programFolder, settingFolder;
        programFolder.emplace (program());
        // Has to be created before the program folder is locked. For root it is a second tmpfs
        // nested in the first, so locking the outer one leaves this one writable, which is what
        // the row with a read-only program and a writable setting folder needs.
        if (c.setting != Setting::none)
            settingFolder.emplace (program() / "setting");
        if (!programFolder->ok() || (settingFolder && !settingFolder->ok()))
            GTEST_SKIP() << "running as root and mounting a tmpfs is not permitted here";
        if (c.setting == Setting::readOnly)
        {
            ASSERT_TRUE (settingFolder->lock());
        }
        if (c.programReadOnly)
        {
            ASSERT_TRUE (programFolder->lock());
        }

        // The answer is the folder that contains "setting", not "setting" itself: the program
        // folder, or "sorell" below the data folder.
        EXPECT_EQ (chosen(), c.inProgramFolder ? program().string() : (data() / "sorell").string()) << c.what;
        // The inner folder goes first, since for root its mount lies inside the outer one.
        settingFolder.reset();
        programFolder.reset();
    }
}

TEST_F (SettingFolderTest, UserDataFolderFollowsTheVariableWhenItIsAbsolute)
{
    LockableFolder locked (program());
    if (!locked.ok())
        GTEST_SKIP() << "running as root and mounting a tmpfs is not permitted here";
    ASSERT_TRUE (locked.lock());

    // The program folder is locked, so the lookup must use the user's data folder. An empty or
    // relative value counts as unset: "relative/data" gives .local/share/sorell below HOME, just
    // as nullptr does.
    const struct
    {
        const char* dataHome; // nullptr: not set
        fs::path expected;
    } cases[] = {
        {"/elsewhere/data", fs::path ("/elsewhere/data/sorell")},
        {nullptr, home() / ".local" / "share" / "sorell"},
        {"", home() / ".local" / "share" / "sorell"},
        {"relative/data", home() / ".local" / "share" / "sorell"},
    };
    for (const auto& c : cases)
    {
        // Replaces the fixture's value for this row only, while HOME keeps pointing at the scratch
        // home.
        TlsScopedVariable variable ("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ (chosen(), c.expected.string()) << (c.dataHome != nullptr ? c.dataHome : "(unset)");
    }
}

// The VerinPro page of an installed panel: the user's presets go to the user's data folder
// and come back from there at the next start; the program folder is only read, and the
// sample effects still come from it.
TEST_F (SettingFolderTest, InstalledPanelKeepsTheUsersPresetsInTheDataFolder)
{
    LockableFolder locked (program());
    if (!locked.ok())
        GTEST_SKIP() << "running as root and mounting a tmpfs is not permitted here";
    // The sample files must be in place before the lock, because nothing can be added to the
    // folder after it.
    PresetTestData::writeFile (program() / "repsoundverinp" / "掌声.bin", "effect");
    PresetTestData::writeFile (program() / "repsoundverinp" / "掌声.mp3", "preview");
    ASSERT_TRUE (locked.lock());
    const auto shipped = entriesBelow (program());

    HidCtrlFake fake{HidCtrl::verinProUiSize, HidCtrl::verinProUserSize};
    const auto& record = FactoryPresets::all()[0].record.bytes();
    fake.record.assign (record.begin(), record.end());
    ScopedRecordingDialogs dialogs;
    // Plays the user in the name dialog: types a name and presses OK. triggerClick only posts a
    // message, so the queue is pumped before the callback returns. A dialog of another type makes
    // the reference cast throw.
    dialogs->onModal = [] (juce::DialogWindow& window)
    {
        auto& content = dynamic_cast<PresetNameDialog&> (window).getContent();
        content.getEditor().setText (utf8 ("清唱"));
        content.getOkButton().triggerClick();
        MessagePump::flush (5);
        return 1;
    };
    // One program start: a new page on the same fake device, then the device's events delivered
    // one at a time, with the queue pumped after each so that its handling is done before the next
    // arrives.
    const auto start = [&]
    {
        auto page = CardPage::create<VerinProHardware> (fake.library());
        fake.describe ("VerinPro", "1.1.5", "3.1.0");
        for (const int8_t code : {2, 3, 11, 14})
        {
            fake.event (code);
            MessagePump::flush (5);
        }
        return page;
    };

    auto page = start();
    // The click is queued too; the flush runs the save, including the modal dialog answered by
    // onModal above.
    page->getEffectList().getSaveButton().triggerClick();
    MessagePump::flush (5);
    EXPECT_EQ (dialogs->shown.back().text, utf8 ("保存成功!"));
    const auto saveFile = data() / "sorell" / "setting" / "save_new.xml";
    EXPECT_TRUE (fs::exists (saveFile));
    EXPECT_EQ (entriesBelow (program()), shipped) << "nothing written beside the program";
    // The first page is destroyed before the second is built, so the preset found below can only
    // have come through the saved file and not from the old page's memory.
    page.reset();

    page = start();
    // An ASSERT, because the next line indexes the first element.
    ASSERT_EQ (page->getPresets().savedCount(), 1u) << "read back at the next start";
    EXPECT_EQ (page->getPresets().savedList()[0].name, "清唱");

    const auto effects = ReplacementList::effectFolder ("VerinP");
    EXPECT_EQ (effects.getFullPathName().toStdString(), (program() / "repsoundverinp").string());
    // The .bin and .mp3 files share a base name and are offered as one effect, named without its
    // extension.
    const auto offered = ReplacementList::effectsIn (effects, 0x100000);
    ASSERT_EQ (offered.size(), 1u);
    EXPECT_EQ (offered[0].name, utf8 ("掌声"));
}
} // namespace
