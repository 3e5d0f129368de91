// SPDX-License-Identifier: GPL-3.0-or-later
// sorell-panel.exe as Windows sees it, read through the system's own resource functions:
// its version and name, its icon at each size Windows asks for, and its manifest.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <set>
#include <windows.h>

namespace
{
// The tests read the built executable in two ways: version data comes from its path through the
// version functions, icon and manifest from the file loaded as a module. Each module test opens
// its own ResourceModule, takes resource 1 of a type as bytes and parses those bytes itself. Only
// this path is shared, so the tests can run in any order.
const juce::File panel (SORELL_TEST_PANEL_EXE);

class ResourceModule
{
public:
    // Loading as data maps the file without running its code or resolving its imports, and the
    // image flag keeps the layout the resource functions expect. A failed load leaves the handle
    // null.
    ResourceModule()
        : module (::LoadLibraryExW (panel.getFullPathName().toWideCharPointer(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~ResourceModule()
    {
        if (module != nullptr)
            ::FreeLibrary (module);
    }

    // The bytes of resource 1 of a type.
    juce::MemoryBlock first (const wchar_t* type) const
    {
        const HRSRC found = ::FindResourceW (module, MAKEINTRESOURCEW (1), type);
        // A missing resource becomes an empty block, so a caller's size check fails before any
        // byte is read.
        if (found == nullptr)
            return {};
        const HGLOBAL loaded = ::LoadResource (module, found);
        // The locked pointer lies inside the mapped module and needs no release. MemoryBlock
        // copies the bytes, so the result outlives the module.
        return {::LockResource (loaded), ::SizeofResource (module, found)};
    }

    HMODULE module;
};

// Version strings are filed under a language and code page, so the first listed pair is looked up
// and put into the path as four hex digits each. Language 0x0409 with code page 0x04b0 gives
// \StringFileInfo\040904b0\ProductName. A missing table or name returns an empty string.
juce::String versionText (const std::vector<char>& info, const juce::String& name)
{
    struct Translation
    {
        WORD language, codePage;
    };
    // The query points this into info rather than allocating, so nothing is freed here and info
    // must stay alive.
    Translation* translation = nullptr;
    UINT size = 0;
    if (!::VerQueryValueW (info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translation),
                           &size) ||
        size < sizeof (Translation))
        return {};
    const auto path = "\\StringFileInfo\\" + juce::String::toHexString (translation->language).paddedLeft ('0', 4) +
                      juce::String::toHexString (translation->codePage).paddedLeft ('0', 4) + "\\" + name;
    wchar_t* text = nullptr;
    if (!::VerQueryValueW (info.data(), path.toWideCharPointer(), reinterpret_cast<void**> (&text), &size))
        return {};
    return juce::String (text);
}
} // namespace

TEST (ProgramResources, VersionNamesTheProductAndItsVersion)
{
    const auto path = panel.getFullPathName();
    const DWORD size = ::GetFileVersionInfoSizeW (path.toWideCharPointer(), nullptr);
    ASSERT_GT (size, 0u) << path;
    std::vector<char> info (size);
    ASSERT_TRUE (::GetFileVersionInfoW (path.toWideCharPointer(), 0, size, info.data()));

    EXPECT_EQ (versionText (info, "ProductName"), juce::String::fromUTF8 ("Sorell专业驱动控制面板"));
    EXPECT_EQ (versionText (info, "ProductVersion"), juce::String (SORELL_TEST_VERSION));
    EXPECT_EQ (versionText (info, "OriginalFilename"), "sorell-panel.exe");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE (::VerQueryValueW (info.data(), L"\\", reinterpret_cast<void**> (&fixed), &length));
    // Version 1.2.3 must appear as high word 1 and low word 2 of the MS half, and high word 3 of
    // the LS half. The last word is not compared.
    const auto numbers = juce::StringArray::fromTokens (SORELL_TEST_VERSION, ".", "");
    EXPECT_EQ (HIWORD (fixed->dwProductVersionMS), numbers[0].getIntValue());
    EXPECT_EQ (LOWORD (fixed->dwProductVersionMS), numbers[1].getIntValue());
    EXPECT_EQ (HIWORD (fixed->dwProductVersionLS), numbers[2].getIntValue());
}

// The window takes the program's first icon, so the taskbar shows it too.
TEST (ProgramResources, IconComesAtEverySizeWindowsAsksFor)
{
    const ResourceModule resources;
    ASSERT_NE (resources.module, nullptr) << panel.getFullPathName();
    // RT_GROUP_ICON, in its wide-character form.
    const auto group = resources.first (MAKEINTRESOURCEW (14));
    ASSERT_GE (group.getSize(), 6u) << "an icon group";
    const auto* bytes = static_cast<const std::uint8_t*> (group.getData());
    // The count is the little-endian word at offset 4, after two other words. Four images then
    // need 6 + 14 * 4 = 62 bytes, and the exact size check keeps the loop below inside the block.
    const int count = bytes[4] | (bytes[5] << 8);
    ASSERT_EQ (group.getSize(), static_cast<size_t> (6 + 14 * count));
    // An entry starts with its width in one byte, which cannot hold 256, so 0 stands for that
    // size.
    std::set<int> sizes;
    for (int i = 0; i < count; ++i)
        sizes.insert (bytes[6 + 14 * i] == 0 ? 256 : bytes[6 + 14 * i]);
    for (const int size : {16, 32, 48, 256})
    {
        EXPECT_EQ (sizes.count (size), 1u) << size;
        // LoadImageW scales the nearest image when a size is missing, so this call alone would not
        // prove the size exists; the set checked above does.
        const auto icon = static_cast<HICON> (
            ::LoadImageW (resources.module, MAKEINTRESOURCEW (1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        ASSERT_NE (icon, nullptr) << "Windows decodes the " << size << "-pixel icon";
        // GetIconInfo creates two new bitmaps that belong to the caller, so both are deleted along
        // with the icon in each round.
        ICONINFO info{};
        ASSERT_TRUE (::GetIconInfo (icon, &info));
        BITMAP colours{};
        ::GetObjectW (info.hbmColor, sizeof (colours), &colours);
        EXPECT_EQ (colours.bmWidth, size);
        ::DeleteObject (info.hbmColor);
        ::DeleteObject (info.hbmMask);
        ::DestroyIcon (icon);
    }
}

TEST (ProgramResources, ManifestAsksForPerMonitorScalingAndTheCurrentControls)
{
    const ResourceModule resources;
    // RT_MANIFEST, in its wide-character form.
    const auto manifest = resources.first (MAKEINTRESOURCEW (24));
    ASSERT_GT (manifest.getSize(), 0u) << "a manifest, resource 1";
    const auto xml = juce::XmlDocument::parse (manifest.toString());
    ASSERT_NE (xml, nullptr) << "well-formed";
    ASSERT_TRUE (xml->hasTagName ("assembly"));

    // JUCE compares tag names as written, prefix included, so these elements must be unprefixed.
    // Each step down checks for null, and one assertion covers the whole chain.
    const auto* settings = xml->getChildByName ("application");
    settings = settings != nullptr ? settings->getChildByName ("windowsSettings") : nullptr;
    ASSERT_NE (settings, nullptr);
    const auto* awareness = settings->getChildByName ("dpiAwareness");
    ASSERT_NE (awareness, nullptr);
    // The comma requires at least a separator after PerMonitorV2, where a fallback for older
    // systems can follow.
    EXPECT_TRUE (awareness->getAllSubText().trim().startsWith ("PerMonitorV2,"));
    EXPECT_EQ (awareness->getStringAttribute ("xmlns"), "http://schemas.microsoft.com/SMI/2016/WindowsSettings");

    const auto* dependency = xml->getChildByName ("dependency");
    const auto* assembly = dependency != nullptr ? dependency->getChildByName ("dependentAssembly") : nullptr;
    const auto* identity = assembly != nullptr ? assembly->getChildByName ("assemblyIdentity") : nullptr;
    ASSERT_NE (identity, nullptr);
    EXPECT_EQ (identity->getStringAttribute ("name"), "Microsoft.Windows.Common-Controls");
    EXPECT_EQ (identity->getStringAttribute ("version"), "6.0.0.0");
    EXPECT_EQ (identity->getStringAttribute ("publicKeyToken"), "6595b64144ccf1df");
}
