// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/EffectRecord.h"

#include <string>

// One named preset: the name as the panel shows it (UTF-8) and its record.
struct PresetEntry
{
    std::string name;
    EffectRecord record;

    bool operator== (const PresetEntry& other) const { return name == other.name && record == other.record; }
};
