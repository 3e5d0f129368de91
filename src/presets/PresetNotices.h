// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/PresetStore.h"

#include <filesystem>
#include <string>

// What the VerinPro panel tells the user when the preset store refuses a save or an
// import, or had to keep an unreadable save file aside. UTF-8, for a "提示" box.
class PresetNotices
{
public:
    // Names the parameter (both its keys), the value and the range it must lie in.
    static std::string outOfRange (const PresetStore::SaveResult& refused);

    // The save file could not be read whole and was kept under another name: how many of
    // its presets could not be read, and whether those that could went into a new file.
    static std::string setAside (const PresetStore::SaveFileLoad& load);

    // The save file could not be read whole nor moved: it is left untouched.
    static std::string keptInPlace (const std::filesystem::path& original);

    // An import file above PresetFileReader::maxFileSize.
    static std::string importTooLarge();

    // An import that filled the saved list: how many came in, and that the rest did not.
    static std::string importFilledList (const PresetStore::ImportResult& result);

    // The card went away between the click and the choice of a file or a name: nothing
    // was written.
    static std::string cardLeftDuringImport();
    static std::string cardLeftDuringSave();
};
