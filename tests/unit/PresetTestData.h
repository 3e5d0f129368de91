// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the preset tests: sample records, hand-made category texts and a
// scratch folder under the build tree.

#include "presets/FactoryPresets.h"
#include "presets/PresetFileText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace PresetTestData
{
// A record whose every value is in range; `seed` varies two of its fields so that records
// can be told apart.
inline EffectRecord sampleRecord (int seed = 0)
{
    auto record = FactoryPresets::all()[2].record;
    record.setValue (EffectParameters::all()[1], seed % 101);
    record.setValue (EffectParameters::all()[19], (seed / 101) % 256);
    return record;
}

using Items = std::vector<std::pair<std::string, std::string>>;

// The items of a record, key and value text, in the given form.
inline Items itemsOf (const EffectRecord& record, PresetForm form = PresetForm::numbered)
{
    Items items;
    for (const auto& p : EffectParameters::all())
        items.emplace_back (std::string (p.key (form)), std::to_string (record.value (p)));
    return items;
}

// A category element written by hand; `name` is put in as it stands.
inline std::string categoryText (const std::string& name, const Items& items, const std::string& tag = "category")
{
    std::string text = "<" + tag + " description=\"" + name + "\">\r\n";
    for (const auto& [key, value] : items)
        text += "<item " + key + "=\"" + value + "\"/>\r\n";
    return text + "</" + tag + ">\r\n";
}

inline std::string fileText (const std::vector<std::string>& categories)
{
    std::string text (PresetFileText::header);
    text += PresetFileText::rootOpen;
    for (const auto& c : categories)
        text += c;
    return text + std::string (PresetFileText::rootClose);
}

// An empty folder for one test below the build tree's test artefacts.
inline std::filesystem::path scratchFolder (const std::string& name)
{
    const auto folder = std::filesystem::path (SORELL_TEST_ARTIFACTS_DIR) / "presets" / name;
    std::filesystem::remove_all (folder);
    std::filesystem::create_directories (folder);
    return folder;
}

inline void writeFile (const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories (file.parent_path());
    std::ofstream (file, std::ios::binary) << text;
}

inline std::string readFile (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names of the files in `folder` (temporaries included).
inline std::vector<std::string> filesIn (const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator (folder))
        names.push_back (entry.path().filename().string());
    return names;
}

// Whether an independent XML parser accepts the file as well-formed.
inline bool xmllintAccepts (const std::filesystem::path& file)
{
    const auto command = "xmllint --noout --nowarning '" + file.string() + "' > /dev/null 2>&1";
    return std::system (command.c_str()) == 0;
}
} // namespace PresetTestData
