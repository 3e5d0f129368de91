// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the preset tool and the fuzzer can use it as well.

#include "presets/EffectRecord.h"

#include <cstddef>
#include <string>
#include <string_view>

// The outcome of reading one category element.
struct CategoryRead
{
    // Why a category was refused, precise enough for the preset tool to tell the user.
    struct Problem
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

    bool valid = false;
    std::string name; // as written in the file, without a suffix
    EffectRecord record;
    std::size_t parameters = 0; // 67, or 17 for a microphone-only preset
    Problem problem;

    // The suffixes that mark where a listed preset came from.
    static constexpr std::string_view importedSuffix = "_导入";
    static constexpr std::string_view onlineSuffix = "_在线";

    // The name the panel lists: "_导入" appended after the numbered form, "_在线" after the
    // named form; empty for an invalid category.
    std::string listedName (PresetForm form) const;
};
