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

    // The save file could not be read whole and was kept under another name.
    static std::string setAside (const std::filesystem::path& aside);

    // The save file could not be read whole nor moved: it is left untouched.
    static std::string keptInPlace (const std::filesystem::path& original);

    // An import file above PresetFileReader::maxFileSize.
    static std::string importTooLarge();
};
