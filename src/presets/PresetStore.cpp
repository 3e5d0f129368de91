// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetStore.h"

#include "platform/SafeFileWriter.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFileReader.h"
#include "presets/PresetFileText.h"

#include <algorithm>

namespace
{
constexpr std::string_view imported = CategoryRead::importedSuffix;
constexpr std::string_view onlineMark = CategoryRead::onlineSuffix;

bool endsWith (std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr (text.size() - end.size()) == end;
}

// The first `limit` entries; in the save file an imported entry loses its mark.
std::vector<PresetEntry> forFile (const std::vector<PresetEntry>& list, std::size_t limit, bool dropImportMark)
{
    std::vector<PresetEntry> out (list.begin(),
                                  list.begin() + static_cast<std::ptrdiff_t> (std::min (limit, list.size())));
    if (dropImportMark)
        for (auto& entry : out)
            if (endsWith (entry.name, imported))
                entry.name.resize (entry.name.size() - imported.size());
    return out;
}
} // namespace

PresetStore::PresetStore (std::filesystem::path programFolder)
    : folder (std::move (programFolder)), current (PresetFileSet::forCard (100, false))
{
}

PresetFileSet PresetStore::files() const
{
    std::lock_guard<std::mutex> guard (lock);
    return current;
}

std::vector<PresetEntry> PresetStore::readList (const std::filesystem::path& file, bool onlineOnly, std::size_t limit,
                                                bool& accepted) const
{
    PresetFileReader reader;
    accepted = reader.load (file) == PresetFileReader::Status::ok;
    std::vector<PresetEntry> entries;
    reader.forEachCategory (PresetForm::numbered,
                            [&] (CategoryRead&& category)
                            {
                                if (!category.valid)
                                    return true;
                                if (onlineOnly && category.name.find (onlineMark) == std::string::npos)
                                    return true;
                                entries.push_back ({std::move (category.name), category.record});
                                return entries.size() < limit;
                            });
    return entries;
}

bool PresetStore::loadListFile (const PresetFileSet& files)
{
    bool accepted = false;
    auto entries = readList (files.listPath (folder), true, onlineLimit, accepted);
    std::lock_guard<std::mutex> guard (lock);
    current = files;
    if (!accepted)
        return false;
    online = std::move (entries);
    if (online.empty())
        return false;
    rebuildLocked();
    return true;
}

bool PresetStore::loadSaveFile (const PresetFileSet& files)
{
    bool accepted = false;
    auto entries = readList (files.savePath (folder), false, savedLimit, accepted);
    std::lock_guard<std::mutex> guard (lock);
    current = files;
    if (!accepted)
        return false;
    saved = std::move (entries);
    if (saved.empty())
        return false;
    rebuildLocked();
    return true;
}

bool PresetStore::writeListFile() const
{
    std::filesystem::path target;
    std::vector<PresetEntry> entries;
    {
        std::lock_guard<std::mutex> guard (lock);
        if (online.empty())
            return false;
        target = current.listPath (folder);
        entries = forFile (online, onlineLimit, false);
    }
    return SafeFileWriter::write (target, PresetFileText::file (entries));
}

bool PresetStore::writeSaveFile() const
{
    std::filesystem::path target;
    std::vector<PresetEntry> entries;
    {
        std::lock_guard<std::mutex> guard (lock);
        if (saved.empty())
            return false;
        target = current.savePath (folder);
        entries = forFile (saved, savedLimit, true);
    }
    return SafeFileWriter::write (target, PresetFileText::file (entries));
}

int PresetStore::importFile (const std::filesystem::path& file)
{
    PresetFileReader reader;
    if (reader.load (file) != PresetFileReader::Status::ok)
        return badFile;

    std::lock_guard<std::mutex> guard (lock);
    if (saved.size() >= savedLimit)
        return savedListFull;
    std::size_t added = 0;
    reader.forEachCategory (PresetForm::numbered,
                            [&] (CategoryRead&& category)
                            {
                                if (!category.valid)
                                    return true;
                                saved.push_back ({category.listedName (PresetForm::numbered), category.record});
                                ++added;
                                return saved.size() < savedLimit;
                            });
    // A file without one valid preset is a failed import, even when the list already
    // holds entries: the user must not be told that it worked.
    if (added == 0)
        return badFile;
    rebuildLocked();
    return imported;
}

bool PresetStore::addSaved (const PresetEntry& entry)
{
    std::lock_guard<std::mutex> guard (lock);
    if (saved.size() >= savedLimit)
        return false;
    saved.push_back (entry);
    rebuildLocked();
    return true;
}

void PresetStore::replaceOnlineList (std::vector<PresetEntry> entries)
{
    if (entries.size() > onlineLimit)
        entries.resize (onlineLimit);
    std::lock_guard<std::mutex> guard (lock);
    online = std::move (entries);
    rebuildLocked();
}

void PresetStore::buildCombinedList (const PresetFileSet& files)
{
    std::lock_guard<std::mutex> guard (lock);
    current = files;
    rebuildLocked();
}

void PresetStore::rebuildLocked()
{
    combined.clear();
    if (current.offersFactoryPresets())
        for (const auto& entry : FactoryPresets::all())
            combined.append (entry);
    for (std::size_t i = 0; i < std::min (online.size(), onlineLimit); ++i)
        combined.append (online[i]);
    for (std::size_t i = 0; i < std::min (saved.size(), savedLimit); ++i)
        combined.append (saved[i]);
}

void PresetStore::clear()
{
    std::lock_guard<std::mutex> guard (lock);
    online.clear();
    saved.clear();
    combined.clear();
}

std::vector<PresetEntry> PresetStore::onlineList() const
{
    std::lock_guard<std::mutex> guard (lock);
    return online;
}

std::vector<PresetEntry> PresetStore::savedList() const
{
    std::lock_guard<std::mutex> guard (lock);
    return saved;
}

std::size_t PresetStore::savedCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    return saved.size();
}

CombinedList PresetStore::combinedList() const
{
    std::lock_guard<std::mutex> guard (lock);
    return combined;
}

std::optional<PresetEntry> PresetStore::combinedEntry (int id) const
{
    std::lock_guard<std::mutex> guard (lock);
    const auto* entry = combined.entry (id);
    return entry ? std::optional<PresetEntry> (*entry) : std::nullopt;
}
