// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the preset tool and the fuzzer can use it as well.

#include "presets/CategoryReader.h"
#include "presets/PresetXmlDocument.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Reads a preset file (list file, save file or a file to import): the document must parse
// and its top element must be "effect_verinpro_list" with at least one child; each child
// is then read as a category.
class PresetFileReader
{
public:
    // Larger files are refused unread: a full list is about 3 MB, and a file picked by
    // mistake (a film, a disk image) must not take the panel's memory.
    static constexpr std::uintmax_t maxFileSize = 64u * 1024u * 1024u;

    enum class Status
    {
        ok,
        unreadable, // missing, a folder, or not readable
        tooLarge,   // more than maxFileSize bytes
        notXml,     // empty or not a well-formed document
        wrongRoot,  // the top element is not "effect_verinpro_list"
        noChildren  // the top element holds no child element
    };

    Status load (const std::filesystem::path& file);
    Status parse (std::string text);

    Status status() const { return state; }
    // Why the file was refused, for people (the preset tool).
    std::string describe() const;

    // Reads the top element's children as categories in file order, until `visit` returns
    // false. Nothing is visited unless the file was accepted.
    void forEachCategory (PresetForm form, const std::function<bool (CategoryRead&&)>& visit) const;

private:
    // The whole content of a regular file of at most maxFileSize bytes into `text`.
    static Status readText (const std::filesystem::path& file, std::string& text);

    PresetXmlDocument document;
    Status state = Status::unreadable;
};
