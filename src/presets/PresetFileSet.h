// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

// The pair of preset files (list file and save file) of one card generation, chosen by the
// card's hardware version (3.1.0 reads as 310) and its AI flag. Each generation keeps to
// its own pair; the files are never converted into each other.
class PresetFileSet
{
public:
    static PresetFileSet forCard (int hardwareVersion, bool aiFlag);

    // Paths below the program folder, written with backslashes.
    std::string_view listFile() const { return list; }
    std::string_view saveFile() const { return save; }

    std::filesystem::path listPath (const std::filesystem::path& programFolder) const;
    std::filesystem::path savePath (const std::filesystem::path& programFolder) const;

    // The ten factory presets are offered only to old cards without AI.
    bool offersFactoryPresets() const { return !ai && hardware <= 300; }

    int hardwareVersion() const { return hardware; }
    bool aiFlag() const { return ai; }

    bool operator== (const PresetFileSet& other) const { return hardware == other.hardware && ai == other.ai; }
    // Both sets name the same pair of files (cards of one generation share them).
    bool sameFiles (const PresetFileSet& other) const { return list == other.list && save == other.save; }

private:
    PresetFileSet (int hardwareVersion, bool aiFlag, std::string_view listFile, std::string_view saveFile);

    int hardware;
    bool ai;
    std::string_view list;
    std::string_view save;
};
