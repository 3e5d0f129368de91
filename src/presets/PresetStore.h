// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/CombinedList.h"
#include "presets/PresetFileSet.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

// The VerinPro panel's presets: the online list (with its cache, the list file), the
// saved list (the save file) and the combined list built from them and the factory
// presets. Every operation may be called from any thread: the online list is filled on
// the download thread while the message thread loads, saves or reads.
class PresetStore
{
public:
    static constexpr std::size_t onlineLimit = 2048;
    static constexpr std::size_t savedLimit = 1024;

    // Results of importFile.
    static constexpr int imported = 0;
    static constexpr int badFile = -1;
    static constexpr int savedListFull = -2;

    // `programFolder` holds the "setting" folder of the preset files.
    explicit PresetStore (std::filesystem::path programFolder);

    // Loading and building take the files of the connected card; the store keeps them for
    // the writes, the import and later rebuilds. Until then the panel's default card
    // (hardware version 100, no AI) applies.
    PresetFileSet files() const;

    // Replaces the online list with the list file's online entries (at most 2048). A
    // missing or unusable file changes nothing. True when the combined list was rebuilt.
    bool loadListFile (const PresetFileSet& files);
    // Replaces the saved list with the save file's entries (at most 1024); as above.
    bool loadSaveFile (const PresetFileSet& files);

    // Write the whole list (when it holds any entry) safely over the old file. True when
    // the file was written.
    bool writeListFile() const;
    bool writeSaveFile() const;

    // Appends the valid categories of a file to the saved list, marked "_导入", and
    // rebuilds the combined list: `imported`, `badFile` (unreadable, or nothing valid in
    // it) or `savedListFull` (nothing changes).
    int importFile (const std::filesystem::path& file);

    // Saves the card's current record under a name; false when the saved list is full.
    // The combined list is rebuilt; writing the save file is the caller's step.
    bool addSaved (const PresetEntry& entry);

    // Replaces the online list whole (the first 2048 entries) and rebuilds the combined
    // list; for the download thread.
    void replaceOnlineList (std::vector<PresetEntry> entries);

    void buildCombinedList (const PresetFileSet& files);
    // Empties the online, saved and combined lists (the card went away).
    void clear();

    std::vector<PresetEntry> onlineList() const;
    std::vector<PresetEntry> savedList() const;
    std::size_t savedCount() const;
    CombinedList combinedList() const;
    // A copy of the entry of list-box item `id`, or nothing.
    std::optional<PresetEntry> combinedEntry (int id) const;

private:
    std::vector<PresetEntry> readList (const std::filesystem::path& file, bool onlineOnly, std::size_t limit,
                                       bool& accepted) const;
    void rebuildLocked();

    const std::filesystem::path folder;

    mutable std::mutex lock; // guards everything below
    PresetFileSet current;
    std::vector<PresetEntry> online;
    std::vector<PresetEntry> saved;
    CombinedList combined;
};
