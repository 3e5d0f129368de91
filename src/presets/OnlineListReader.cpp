// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/OnlineListReader.h"

#include "presets/PresetStore.h"

#include <algorithm>

// Turns the server's list text into preset entries. parse fills the document within the depth
// bound; read then walks the root's children in document order and keeps those whose name contains
// the online suffix.
bool OnlineListReader::parse (PresetXmlDocument& document, std::string text)
{
    return document.parse (std::move (text), maxDepth);
}

std::optional<std::vector<PresetEntry>> OnlineListReader::read (const PresetXmlDocument& document)
{
    const auto root = document.root();
    if (!root || root.name() != "effect_verinpro_list" || root.childCount() == 0)
        return std::nullopt;
    std::vector<PresetEntry> entries;
    entries.reserve (std::min (root.childCount(), PresetStore::onlineLimit));
    for (auto child = root.firstChild(); child; child = child.nextSibling())
    {
        auto category = CategoryReader::read (child, PresetForm::named);
        auto name = category.listedName (PresetForm::named);
        // Skipped categories do not count towards the limit.
        if (name.find (CategoryRead::onlineSuffix) == std::string::npos)
            continue;
        entries.push_back ({std::move (name), category.record});
        if (entries.size() >= PresetStore::onlineLimit)
            break;
    }
    // Can be empty when no name matched, which differs from the nothing returned for a wrong root.
    return entries;
}
