// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the preset tool and the fuzzer can use it as well.

#include "presets/EffectRecord.h"
#include "presets/PresetXmlDocument.h"

#include <cstddef>
#include <string>
#include <string_view>

// Why a category was refused, precise enough for the preset tool to tell the user.
struct CategoryProblem
{
    enum class Kind
    {
        none,
        notCategory, // the element is not named "category"
        childCount,  // neither 67 nor 17 child elements
        outOfRange,  // a value outside its parameter's range stopped the reading
        missing      // a parameter the category must carry was not found
    };

    Kind kind = Kind::none;
    std::string tag;          // notCategory
    std::size_t children = 0; // childCount
    std::size_t child = 0;    // outOfRange: which child element, counting from 1
    std::string key;          // outOfRange: the child's key
    std::string valueText;    // outOfRange: the value as written
    int parameter = 0;        // outOfRange, missing: index into EffectParameters::all()

    std::string describe (PresetForm form) const;
};

// The outcome of reading one category element.
struct CategoryRead
{
    bool valid = false;
    std::string name; // as written in the file, without a suffix
    EffectRecord record;
    std::size_t parameters = 0; // 67, or 17 for a microphone-only preset
    CategoryProblem problem;

    // The suffixes that mark where a listed preset came from.
    static constexpr std::string_view importedSuffix = "_导入";
    static constexpr std::string_view onlineSuffix = "_在线";

    // The name the panel lists: "_导入" appended after the numbered form, "_在线" after the
    // named form; empty for an invalid category.
    std::string listedName (PresetForm form) const;
};

// Reads one category of a preset file into an effect record. It is fed step by step so
// that any XML tree can drive it: the file reader's own and the framework's.
class CategoryReader
{
public:
    explicit CategoryReader (PresetForm form) : form (form) {}

    // The category's tag and number of child elements; false when that already refuses it.
    bool begin (std::string_view tag, std::size_t childCount);
    // The next child's first attribute (none: `hasAttribute` false); false once a value
    // outside its range has stopped the reading.
    bool item (bool hasAttribute, std::string_view key, std::string_view value);
    // The result, with the category's name (its first attribute's value).
    CategoryRead finish (std::string name);

    static CategoryRead read (const PresetXmlDocument::Element& category, PresetForm form);

    // A value text as a decimal integer: leading blanks skipped, an optional sign, digits up
    // to the first other character; no digits read as 0. Far too large values saturate, so
    // they stay out of every range.
    static long long parseValue (std::string_view text);

private:
    PresetForm form;
    CategoryRead result;
    std::size_t seenChildren = 0;
    std::array<bool, EffectParameters::count> found{};
    bool stopped = false;
};
