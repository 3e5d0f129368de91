// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/PresetEntry.h"

#include <array>

// The ten presets built into the panel for cards with old software; their records go to
// the card as they stand.
class FactoryPresets
{
public:
    static constexpr std::size_t count = 10;
    static const std::array<PresetEntry, count>& all();
};
