// SPDX-License-Identifier: GPL-3.0-or-later
// An installed panel knows itself by the setup program's Uninstall key naming its folder,
// whatever form the path was written in. The cases use a scratch key of the user's own.
#include "platform/windows/InstallRecord.h"

#include <gtest/gtest.h>

namespace
{
// The test writes one spelling of a path at a time as InstallLocation under a randomly named key
// in HKEY_CURRENT_USER, then asks locationNames whether it means a real temporary folder. One
// ScratchKey serves the whole table, so each case overwrites the last value and must set before it
// asks.
class ScratchKey
{
public:
    ScratchKey()
        : path (L"Software\\Sorell-test-" +
                std::wstring (juce::String::toHexString (juce::Random().nextInt64()).toWideCharPointer()))
    {
        ::RegCreateKeyExW (HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    }
    // RegDeleteKeyW takes the values along with the key but refuses a key that has subkeys, so
    // none may be created here.
    ~ScratchKey()
    {
        ::RegCloseKey (key);
        ::RegDeleteKeyW (HKEY_CURRENT_USER, path.c_str());
    }

    bool setLocation (const juce::String& location)
    {
        const auto* text = location.toWideCharPointer();
        // REG_SZ data is sized in bytes with its terminator, so an empty location is stored as 2
        // bytes: present but blank, unlike a missing value.
        const auto bytes = static_cast<DWORD> ((std::wcslen (text) + 1) * sizeof (wchar_t));
        return ::RegSetValueExW (key, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*> (text), bytes) ==
               ERROR_SUCCESS;
    }

    bool names (const juce::File& folder) const
    {
        return InstallRecord::locationNames (HKEY_CURRENT_USER, path.c_str(), folder);
    }

    std::wstring path;
    HKEY key = nullptr;
};

juce::String shortForm (const juce::File& folder)
{
    // Zero-filled, so the result is an empty string if the call writes nothing.
    wchar_t text[MAX_PATH] = {};
    ::GetShortPathNameW (folder.getFullPathName().toWideCharPointer(), text, MAX_PATH);
    return juce::String (text);
}
} // namespace

TEST (InstallRecord, NamesTheInstalledFolderHoweverItIsWritten)
{
    const auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile ("sorell-install-record-" + juce::String::toHexString (juce::Random().nextInt()));
    ASSERT_TRUE (folder.createDirectory());
    // The sibling's path begins with the folder's whole path, which catches a match made on the
    // prefix alone.
    const auto sibling = folder.getSiblingFile (folder.getFileName() + "-other");
    ASSERT_TRUE (sibling.createDirectory());
    const auto path = folder.getFullPathName();
    // Where the volume keeps no short names, the short-name case would merely repeat the first
    // one.
    ASSERT_NE (shortForm (folder), path) << "the folder has a short name of its own";

    const struct
    {
        const char* what;
        juce::String location;
        bool names;
    } cases[] = {
        {"as written by the setup program", path, true},
        {"in other letter case", path.toUpperCase(), true},
        {"with a trailing backslash", path + "\\", true},
        {"by its short name", shortForm (folder), true},
        {"another folder", sibling.getFullPathName(), false},
        {"the folder above", folder.getParentDirectory().getFullPathName(), false},
        {"a folder inside", path + "\\Sorell", false},
        {"a relative path", folder.getFileName(), false},
        {"nothing", "", false},
    };
    ScratchKey key;
    for (const auto& c : cases)
    {
        // A failed write would leave the previous case's path to be judged, hence ASSERT; a wrong
        // answer lets the remaining cases run.
        ASSERT_TRUE (key.setLocation (c.location)) << c.what;
        EXPECT_EQ (key.names (folder), c.names) << c.what << ": " << c.location;
    }
    EXPECT_FALSE (InstallRecord::locationNames (HKEY_CURRENT_USER, L"Software\\Sorell-test-missing", folder))
        << "no key, no install";
    folder.deleteRecursively();
    sibling.deleteRecursively();
}
