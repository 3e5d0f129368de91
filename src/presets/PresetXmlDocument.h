// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the preset tool and the fuzzer can use it as well.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A small, strict XML 1.0 reader for preset files: UTF-8 text, elements and attributes,
// the five predefined entities and character references, comments, processing
// instructions, CDATA and a document type declaration (skipped; no entities are defined by
// it). Text content is checked but not kept: preset files carry everything in attributes.
// The whole tree lives in two flat arrays and is read without recursion, which keeps a file
// of thousands of presets fast to read and a deeply nested one from exhausting the stack.
class PresetXmlDocument
{
public:
    class Element
    {
    public:
        Element() = default;

        explicit operator bool() const { return doc != nullptr; }
        std::string_view name() const;
        std::size_t attributeCount() const;
        std::string_view attributeName (std::size_t i) const;
        std::string_view attributeValue (std::size_t i) const;
        // Child elements only; text, comments and instructions are not children.
        std::size_t childCount() const;
        Element firstChild() const;
        Element nextSibling() const;

    private:
        friend class PresetXmlDocument;
        Element (const PresetXmlDocument* d, uint32_t i) : doc (d), index (i) {}
        const PresetXmlDocument* doc = nullptr;
        uint32_t index = 0;
    };

    static constexpr std::size_t anyDepth = static_cast<std::size_t> (-1);

    // Reads `text`; false when it is not a well-formed document or holds an element nested
    // deeper than `maxDepth` (the top element is at depth 1), with the reason in error().
    bool parse (std::string text, std::size_t maxDepth = anyDepth);

    // The top element, or a null element before a successful parse.
    Element root() const;
    // "line N: reason" after a failed parse.
    const std::string& error() const { return problem; }

private:
    static constexpr uint32_t none = 0xffffffffu;

    struct Node
    {
        uint32_t nameStart, nameLength;
        uint32_t firstAttribute, attributeCount;
        uint32_t firstChild, lastChild, nextSibling, childCount;
    };

    struct Attribute
    {
        uint32_t nameStart, nameLength;
        uint32_t valueStart, valueLength;
        bool decoded; // the value lies in `values`, not in `source`
    };

    class Parser;

    std::string source;
    std::string values;
    std::vector<Node> nodes;
    std::vector<Attribute> attributes;
    std::string problem;
};
