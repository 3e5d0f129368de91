// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/CategoryReader.h"
#include "presets/PresetEntry.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Reads the effect server's list document, already parsed by the framework, in the named
// form of the keys.
class OnlineListReader
{
public:
    // The online entries ("_在线" names, at most 2048), or nothing when the document's top
    // element is not "effect_verinpro_list" or holds no child element.
    static std::optional<std::vector<PresetEntry>> read (const juce::XmlElement& root);

    // One category element of a framework tree, read like a category of a preset file.
    static CategoryRead readCategory (const juce::XmlElement& category, PresetForm form);
};
