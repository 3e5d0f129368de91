// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the fuzzer can drive it.

#include "presets/CategoryReader.h"
#include "presets/PresetEntry.h"
#include "presets/PresetXmlDocument.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Reads the effect server's list document in the named form of the keys, with the strict
// reader of the preset files.
class OnlineListReader
{
public:
    // The list, its categories and their items: a server document nested deeper than that
    // is refused as a whole.
    static constexpr std::size_t maxDepth = 3;

    // Parses a server document; false when it is not well-formed or nested too deep.
    static bool parse (PresetXmlDocument& document, std::string text);

    // The online entries ("_在线" names, at most 2048), or nothing when the document's top
    // element is not "effect_verinpro_list" or holds no child element.
    static std::optional<std::vector<PresetEntry>> read (const PresetXmlDocument& document);
};
