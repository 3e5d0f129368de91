// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFileSet.h"

#include <algorithm>
#include <string>

namespace
{
// Picks the list and save file for a card and turns their backslash-separated names into paths
// below the program folder. Names are joined piece by piece, so they also work where a backslash
// is no separator; empty pieces are skipped, so "\setting\list.xml" adds "setting", then
// "list.xml", and the leading backslash does not replace the folder.
std::filesystem::path below (const std::filesystem::path& folder, std::string_view relative)
{
    auto path = folder;
    std::size_t start = 0;
    while (start <= relative.size())
    {
        const auto end = std::min (relative.find ('\\', start), relative.size());
        if (end > start)
            path /= std::string (relative.substr (start, end - start));
        start = end + 1;
    }
    return path;
}
} // namespace

PresetFileSet::PresetFileSet (int hardwareVersion, bool aiFlag, std::string_view listFile, std::string_view saveFile)
    : hardware (hardwareVersion), ai (aiFlag), list (listFile), save (saveFile)
{
}

PresetFileSet PresetFileSet::forCard (int hardwareVersion, bool aiFlag)
{
    // The AI flag outranks the version: 290 with AI gets the v320 pair, 290 without it the oldest.
    // Without AI, 301 to 310 reach the last return.
    if (aiFlag || hardwareVersion > 310)
        return {hardwareVersion, aiFlag, "\\setting\\list_new_v320.xml", "\\setting\\save_new_v320.xml"};
    if (hardwareVersion < 301)
        return {hardwareVersion, aiFlag, "\\setting\\list.xml", "\\setting\\save.xml"};
    return {hardwareVersion, aiFlag, "\\setting\\list_new.xml", "\\setting\\save_new.xml"};
}

std::filesystem::path PresetFileSet::listPath (const std::filesystem::path& programFolder) const
{
    return below (programFolder, list);
}

std::filesystem::path PresetFileSet::savePath (const std::filesystem::path& programFolder) const
{
    return below (programFolder, save);
}
