// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/PresetEntry.h"

#include <cstddef>
#include <vector>

// What the effect list box offers: the factory entries (when they apply), every online
// entry, then every saved entry. Entry k (from 1) is item id k of the list box; an entry
// with an empty name gets no item but keeps its place, so the ids after it do not shift.
class CombinedList
{
public:
    void clear() { entries.clear(); }
    void append (const PresetEntry& entry) { entries.push_back (entry); }

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

    // The entry of item id `id`, or null when there is none.
    const PresetEntry* entry (int id) const
    {
        return id >= 1 && static_cast<std::size_t> (id) <= entries.size() ? &entries[static_cast<std::size_t> (id) - 1]
                                                                          : nullptr;
    }

    const std::vector<PresetEntry>& all() const { return entries; }

private:
    std::vector<PresetEntry> entries;
};
