// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/InstallRecord.h"

#include <vector>

namespace
{
juce::String installLocation (HKEY root, const wchar_t* keyPath)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW (root, keyPath, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return {};
    DWORD type = 0;
    DWORD bytes = 0;
    juce::String location;
    if (::RegQueryValueExW (key, L"InstallLocation", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && bytes > 0)
    {
        // Room for a terminating zero the stored text may lack.
        std::vector<wchar_t> text (bytes / sizeof (wchar_t) + 1, L'\0');
        if (::RegQueryValueExW (key, L"InstallLocation", nullptr, nullptr, reinterpret_cast<BYTE*> (text.data()),
                                &bytes) == ERROR_SUCCESS)
            location = juce::String (text.data());
    }
    ::RegCloseKey (key);
    return location;
}

// The long form of an existing path, so that a short name (PROGRA~1) compares equal.
juce::File longForm (const juce::String& path)
{
    const DWORD length = ::GetLongPathNameW (path.toWideCharPointer(), nullptr, 0);
    if (length == 0)
        return juce::File (path);
    std::vector<wchar_t> text (length + 1, L'\0');
    if (::GetLongPathNameW (path.toWideCharPointer(), text.data(), length + 1) == 0)
        return juce::File (path);
    return juce::File (juce::String (text.data()));
}
} // namespace

bool InstallRecord::isInstalledIn (const juce::File& folder)
{
    return locationNames (HKEY_LOCAL_MACHINE, uninstallKey, folder);
}

bool InstallRecord::locationNames (HKEY root, const wchar_t* keyPath, const juce::File& folder)
{
    const auto location = installLocation (root, keyPath);
    if (location.isEmpty() || !juce::File::isAbsolutePath (location))
        return false;
    // juce::File drops a trailing separator and compares without regard to case on Windows.
    return longForm (location) == longForm (folder.getFullPathName());
}
