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
// the download thread while the message thread loads, saves or reads. Every load and
// write names the card generation (file set) it is for, so work started for one card
// never lands in the files of another.
class PresetStore
{
public:
    static constexpr std::size_t onlineLimit = 2048;
    static constexpr std::size_t savedLimit = 1024;

    // Results of importFile.
    static constexpr int imported = 0;
    static constexpr int badFile = -1;
    static constexpr int savedListFull = -2;
    static constexpr int fileTooLarge = -3;

    // What saving the card's record came to.
    struct SaveResult
    {
        enum class Kind
        {
            saved,
            listFull,
            outOfRange // a value no preset file may carry: saving it would lose it at the next read
        };
        Kind kind = Kind::saved;
        std::size_t parameter = 0; // outOfRange: index into EffectParameters::all()
        int value = 0;             // outOfRange: the value the record holds
    };

    // What an import came to.
    struct ImportResult
    {
        int status = badFile;    // imported, badFile, savedListFull or fileTooLarge
        std::size_t added = 0;   // presets appended to the saved list
        std::size_t leftOut = 0; // valid presets of the file that no longer fitted
        bool filledList() const { return leftOut > 0; }
    };

    // What loading the save file came to.
    struct SaveFileLoad
    {
        bool rebuilt = false; // the combined list was rebuilt
        // A save file that could not be read whole was moved aside under this name (kept,
        // never deleted) and a new one is started; empty when nothing was moved.
        std::filesystem::path setAside;
        // Such a file could not be moved aside: it is left alone and never overwritten.
        bool keptInPlace = false;
        // Presets of the file that could not be read (0 when the file could not be read
        // as a document at all), and those that could.
        std::size_t unreadable = 0;
        std::size_t kept = 0;
        // The presets that could be read went at once into a new save file, so that they
        // survive the next plug-in.
        bool rewritten = false;
    };

    // What became of a download.
    struct DownloadResult
    {
        bool written = false;   // cached in the list file of the generation it was started for
        bool installed = false; // now the online list (that generation's card is still the current one)
    };

    // `programFolder` holds the "setting" folder of the preset files.
    explicit PresetStore (std::filesystem::path programFolder);

    // The files of the connected card, as the last load or build named them; until then,
    // and after clear(), the panel's default card (hardware version 100, no AI).
    PresetFileSet files() const;
    // The lists belong to a card, and to one of the generation of `files` (not true after
    // clear(), whatever `files` names).
    bool belongsTo (const PresetFileSet& files) const;

    // Replaces the online list with the list file's online entries (at most 2048). A
    // missing or unusable file changes nothing. True when the combined list was rebuilt.
    bool loadListFile (const PresetFileSet& files);
    // Replaces the saved list with the save file's entries (at most 1024). A missing file
    // changes nothing; one that exists but cannot be read whole is moved aside (see
    // SaveFileLoad), so that the next write cannot replace the user's presets, and what
    // could be read from it is written to a new save file at once.
    SaveFileLoad loadSaveFile (const PresetFileSet& files);

    // Write the whole list (when it holds any entry) safely over the old file of `files`,
    // which must be the generation the lists belong to. True when the file was written.
    bool writeListFile (const PresetFileSet& files) const;
    bool writeSaveFile (const PresetFileSet& files) const;

    // Appends the valid categories of a file to the saved list, marked "_导入", until the
    // list holds 1024, and rebuilds the combined list: `imported`, `badFile` (unreadable,
    // or nothing valid in it), `fileTooLarge` (nothing read) or `savedListFull` (nothing
    // changes). The result counts what was added and what no longer fitted.
    ImportResult importFile (const std::filesystem::path& file);

    // Saves the card's current record under a name, unless the list is full or a value
    // lies outside its range (the reader would refuse the preset). The combined list is
    // rebuilt; writing the save file is the caller's step.
    SaveResult addSaved (const PresetEntry& entry);

    // A download started for the card generation `startedFor`: at most 2048 entries,
    // cached in that generation's list file when it holds any, and installed as the online
    // list (combined list rebuilt) only while the lists still belong to that generation.
    DownloadResult storeDownload (std::vector<PresetEntry> entries, const PresetFileSet& startedFor);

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
    struct ListRead
    {
        bool accepted = false;      // the file was read and is a preset file
        bool damaged = false;       // it exists but could not be read whole
        std::size_t unreadable = 0; // invalid categories
        std::vector<PresetEntry> entries;
    };

    ListRead readList (const std::filesystem::path& file, bool onlineOnly, std::size_t limit) const;
    bool belongsLocked (const PresetFileSet& files) const;
    void rebuildLocked();

    const std::filesystem::path folder;

    mutable std::mutex lock;           // guards everything below
    std::optional<PresetFileSet> card; // the generation the lists belong to; none when cleared
    bool saveFileUntouchable = false;  // a damaged save file could not be moved aside
    std::vector<PresetEntry> online;
    std::vector<PresetEntry> saved;
    CombinedList combined;
};
