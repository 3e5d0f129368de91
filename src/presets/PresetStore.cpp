// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetStore.h"

#include "platform/SafeFileWriter.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFileReader.h"
#include "presets/PresetFileText.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <ctime>

namespace
{
// Keeps the online and saved lists in memory, moves them to and from their files, and derives the
// combined list from them. Loads read the file first and then take the lock to install the
// entries; writes copy the entries under the lock and release it before touching the disk, so slow
// files do not hold up other threads. The stored card decides which files the lists may be written
// to and whether a finished download may be installed. A change to the online or saved list
// reaches the combined list through rebuildLocked().
constexpr std::string_view imported = CategoryRead::importedSuffix;
constexpr std::string_view onlineMark = CategoryRead::onlineSuffix;

bool endsWith (std::string_view text, std::string_view end)
{
    // The size test must come first: with a shorter text the subtraction would wrap round and
    // substr would throw.
    return text.size() >= end.size() && text.substr (text.size() - end.size()) == end;
}

// The first `limit` entries; in the save file an imported entry loses its mark.
std::vector<PresetEntry> forFile (const std::vector<PresetEntry>& list, std::size_t limit, bool dropImportMark)
{
    // Works on a copy, so dropping the mark for the file leaves the entry marked in the list in
    // memory.
    std::vector<PresetEntry> out (list.begin(),
                                  list.begin() + static_cast<std::ptrdiff_t> (std::min (limit, list.size())));
    if (dropImportMark)
        for (auto& entry : out)
            if (endsWith (entry.name, imported))
                entry.name.resize (entry.name.size() - imported.size());
    return out;
}

// A file that holds something the reader could not take: present, regular and not empty
// (an empty file or a folder loses nothing when it is replaced).
bool holdsData (const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file (file, error))
        return false;
    // A size that cannot be read counts as no data, so such a file is not reported as damaged.
    const auto size = std::filesystem::file_size (file, error);
    return !error && size > 0;
}

// "save.xml" becomes "save.unreadable-20250102-130405.xml" (a number added if that is
// taken); the file is renamed, never copied or deleted. Nothing when it cannot be moved.
std::optional<std::filesystem::path> moveAside (const std::filesystem::path& file)
{
    const std::time_t now = std::time (nullptr);
    const auto stamp = juce::Time (static_cast<juce::int64> (now) * 1000).formatted ("%Y%m%d-%H%M%S");

    const auto base = file.stem().string() + ".unreadable-" + stamp.toStdString();
    // The stamp has a resolution of one second, so two moves within a second meet the same name.
    // The first try uses the plain stamp, the next ones add "-2", "-3" and so on up to "-100". A
    // taken name leads to another try, while a failed rename ends the search at once.
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        // Appended in place: GCC 12 at -O3 in C++20 mode warns falsely about "-" + string.
        auto name = base;
        if (attempt > 1)
            name.append ("-").append (std::to_string (attempt));
        auto aside = file.parent_path() / (name + file.extension().string());
        const auto moved = SafeFileWriter::renameWithoutReplacing (file, aside);
        if (moved == SafeFileWriter::Move::moved)
            return aside;
        if (moved == SafeFileWriter::Move::failed)
            return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

PresetStore::PresetStore (std::filesystem::path programFolder) : folder (std::move (programFolder)) {}

PresetFileSet PresetStore::files() const
{
    std::lock_guard<std::mutex> guard (lock);
    return card.value_or (PresetFileSet::forCard (100, false));
}

bool PresetStore::belongsTo (const PresetFileSet& files) const
{
    // Unlike belongsLocked(), this has no default card to fall back on, so it is false until a
    // load or build has named one.
    std::lock_guard<std::mutex> guard (lock);
    return card && card->sameFiles (files);
}

bool PresetStore::belongsLocked (const PresetFileSet& files) const
{
    // The caller must already hold the lock. The mutex is not recursive, so calling files() or
    // belongsTo() from a locked method would deadlock.
    return files.sameFiles (card.value_or (PresetFileSet::forCard (100, false)));
}

PresetStore::ListRead PresetStore::readList (const std::filesystem::path& file, bool onlineOnly,
                                             std::size_t limit) const
{
    // Uses no list or card of the store, which is why callers run it before taking the lock.
    ListRead result;
    PresetFileReader reader;
    const auto status = reader.load (file);
    result.accepted = status == PresetFileReader::Status::ok;
    // Tells a file with lost contents from one with nothing to lose: a missing or empty file, or a
    // document without children, is not accepted but not damaged either.
    result.damaged = !result.accepted && status != PresetFileReader::Status::noChildren && holdsData (file);
    reader.forEachCategory (PresetForm::numbered,
                            [&] (CategoryRead&& category)
                            {
                                if (!category.valid)
                                {
                                    // One bad category marks the whole file as damaged, yet the
                                    // walk goes on so that the good ones after it are still
                                    // collected.
                                    result.damaged = true;
                                    ++result.unreadable;
                                    return true;
                                }
                                if (onlineOnly && category.name.find (onlineMark) == std::string::npos)
                                    return true;
                                result.entries.push_back ({std::move (category.name), category.record});
                                // Returning false ends the walk, so reading stops with the entry
                                // that fills the limit.
                                return result.entries.size() < limit;
                            });
    return result;
}

bool PresetStore::loadListFile (const PresetFileSet& files)
{
    auto read = readList (files.listPath (folder), true, onlineLimit);
    std::lock_guard<std::mutex> guard (lock);
    // Taken over before the outcome is checked: a card without a list file yet must still be the
    // current one, or a download started for it would not be installed.
    card = files;
    if (!read.accepted)
        return false;
    online = std::move (read.entries);
    if (online.empty())
        return false;
    rebuildLocked();
    return true;
}

PresetStore::SaveFileLoad PresetStore::loadSaveFile (const PresetFileSet& files)
{
    const auto path = files.savePath (folder);
    auto read = readList (path, false, savedLimit);
    SaveFileLoad result;
    // With four good categories and one bad one, unreadable is 1 and kept is 4; the original is
    // renamed and the four are written to a new file under the old name.
    if (read.damaged)
    {
        // The next write would replace what could not be read: keep the file under a
        // name that says so, and start a new one with whatever could be read.
        const auto aside = moveAside (path);
        // The two results exclude each other: either setAside holds the new path, or it is empty
        // and keptInPlace is true.
        result.setAside = aside.value_or (std::filesystem::path());
        result.keptInPlace = !aside;
    }

    result.unreadable = read.unreadable;
    result.kept = read.entries.size();
    std::vector<PresetEntry> rewrite;
    {
        std::lock_guard<std::mutex> guard (lock);
        card = files;
        // Set anew by each load, so a block left by an earlier file ends here when this one is
        // intact or was moved aside.
        saveFileUntouchable = result.keptInPlace;
        // Nothing was read and nothing was lost, so the saved list stays as it is and rebuilt
        // remains false.
        if (!read.accepted && !read.damaged)
            return result;
        saved = std::move (read.entries);
        rebuildLocked();
        result.rebuilt = true;
        // Limited to a file that was moved. One kept in place still holds its old contents, and
        // writing here would destroy them.
        if (!result.setAside.empty())
            rewrite = forFile (saved, savedLimit, true);
    }
    // Kept only in memory, the presets that could be read would be gone at the next plug-in.
    if (!rewrite.empty())
        result.rewritten = SafeFileWriter::write (path, PresetFileText::file (rewrite));
    return result;
}

bool PresetStore::writeListFile (const PresetFileSet& files) const
{
    std::vector<PresetEntry> entries;
    {
        std::lock_guard<std::mutex> guard (lock);
        // Until a load or build names a card, the lists count as the default card's, so files of
        // another generation are turned down here.
        if (online.empty() || !belongsLocked (files))
            return false;
        entries = forFile (online, onlineLimit, false);
    }
    return SafeFileWriter::write (files.listPath (folder), PresetFileText::file (entries));
}

bool PresetStore::writeSaveFile (const PresetFileSet& files) const
{
    std::vector<PresetEntry> entries;
    {
        std::lock_guard<std::mutex> guard (lock);
        // An empty list is not written, so an existing save file keeps its contents. The caller
        // gets the same false for this, for another card's files, for a blocked file and for a
        // failed write.
        if (saved.empty() || !belongsLocked (files) || saveFileUntouchable)
            return false;
        entries = forFile (saved, savedLimit, true);
    }
    return SafeFileWriter::write (files.savePath (folder), PresetFileText::file (entries));
}

PresetStore::ImportResult PresetStore::importFile (const std::filesystem::path& file)
{
    ImportResult result;
    PresetFileReader reader;
    const auto status = reader.load (file);
    // The result starts as badFile, so this is the one read failure that needs a status of its
    // own.
    if (status == PresetFileReader::Status::tooLarge)
        result.status = fileTooLarge;
    if (status != PresetFileReader::Status::ok)
        return result;

    std::lock_guard<std::mutex> guard (lock);
    // Checked before the walk, so a full list is reported as such and not as a file with nothing
    // valid in it.
    if (saved.size() >= savedLimit)
    {
        result.status = savedListFull;
        return result;
    }
    // The lock is held for the whole walk because the callback appends to the saved list. With
    // 1020 presets saved and 10 valid ones in the file, added becomes 4 and leftOut 6, and the
    // status is still a success.
    reader.forEachCategory (PresetForm::numbered,
                            [&] (CategoryRead&& category)
                            {
                                if (!category.valid)
                                    return true;
                                // The rest is counted, so the user learns what did not fit.
                                if (saved.size() >= savedLimit)
                                {
                                    ++result.leftOut;
                                    return true;
                                }
                                saved.push_back ({category.listedName (PresetForm::numbered), category.record});
                                ++result.added;
                                return true;
                            });
    // A file without one valid preset is a failed import, even when the list already
    // holds entries: the user must not be told that it worked.
    if (result.added == 0)
        return result;
    rebuildLocked();
    // Inside the class this name is the status constant 0, which hides the text suffix of the same
    // name at the top.
    result.status = imported;
    return result;
}

PresetStore::SaveResult PresetStore::addSaved (const PresetEntry& entry)
{
    SaveResult result;
    // Looks at the entry alone, so it needs no lock. It also comes before the capacity test: a bad
    // value is reported even when the list is full.
    if (const auto refused = entry.record.firstValueOutOfRange())
    {
        result.kind = SaveResult::Kind::outOfRange;
        result.parameter = *refused;
        result.value = entry.record.value (EffectParameters::all()[*refused]);
        return result;
    }

    std::lock_guard<std::mutex> guard (lock);
    if (saved.size() >= savedLimit)
    {
        result.kind = SaveResult::Kind::listFull;
        return result;
    }
    // Names are not compared, so saving under a name already in the list adds a second entry.
    saved.push_back (entry);
    rebuildLocked();
    return result;
}

PresetStore::DownloadResult PresetStore::storeDownload (std::vector<PresetEntry> entries,
                                                        const PresetFileSet& startedFor)
{
    if (entries.size() > onlineLimit)
        entries.resize (onlineLimit);
    DownloadResult result;
    // Written whichever card is current, since the path comes from startedFor. It must happen
    // before the entries are moved into the online list, and a failed write does not stop them
    // from being installed.
    if (!entries.empty())
        result.written = SafeFileWriter::write (startedFor.listPath (folder), PresetFileText::file (entries));

    std::lock_guard<std::mutex> guard (lock);
    // Another card's files arrived while the list was on its way: its lists stay.
    if (!card || !card->sameFiles (startedFor))
        return result;
    // An empty download also gets here: it empties the online list but leaves the list file as it
    // was.
    online = std::move (entries);
    rebuildLocked();
    result.installed = true;
    return result;
}

void PresetStore::buildCombinedList (const PresetFileSet& files)
{
    std::lock_guard<std::mutex> guard (lock);
    // Changes the card and leaves the online and saved lists alone; the card decides whether
    // factory presets are offered.
    card = files;
    rebuildLocked();
}

void PresetStore::rebuildLocked()
{
    // The caller must hold the lock. Built from scratch in a fixed order: factory, online, saved.
    // A longer online list therefore moves the saved entries further down.
    combined.clear();
    if (card.value_or (PresetFileSet::forCard (100, false)).offersFactoryPresets())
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
    // Without a card, a download still under way can write its file but is no longer installed.
    card.reset();
    saveFileUntouchable = false;
    online.clear();
    saved.clear();
    combined.clear();
}
std::vector<PresetEntry> PresetStore::onlineList() const
{
    std::lock_guard<std::mutex> guard (lock);
    // The copy is made before the guard lets go, so the caller can use it while other threads
    // change the list.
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
    // The pointer leads into the combined list, which a rebuild clears, so the entry is copied
    // while the lock is held; an id without an entry gives nothing.
    const auto* entry = combined.entry (id);
    return entry ? std::optional<PresetEntry> (*entry) : std::nullopt;
}
