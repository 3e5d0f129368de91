// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the preset tool and the fuzzer can use it as well.

#include "presets/CategoryRead.h"
#include "presets/PresetXmlDocument.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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
    // The parameter a child's key names, -1 for none.
    int indexOf (std::string_view key) const;

    PresetForm form;
    CategoryRead result;
    std::size_t seenChildren = 0;
    std::array<bool, EffectParameters::count> found{};
    bool stopped = false;
};
