// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/CategoryReader.h"

#include <algorithm>

namespace
{
// Checks one category and fills an effect record from it: begin judges the tag and the child
// count, item takes the children in file order, and finish looks for gaps and gives out the
// result. They must be called in that order on a fresh reader, because finish moves the result
// out. The stopped flag carries a refusal on to finish, which then keeps the problem already
// noted. read runs all the steps over a parsed element.
constexpr long long saturation = 1ll << 40;
} // namespace

bool CategoryReader::begin (std::string_view tag, std::size_t childCount)
{
    if (tag != "category")
    {
        result.problem.kind = CategoryRead::Problem::Kind::notCategory;
        result.problem.tag = std::string (tag);
        stopped = true;
        return false;
    }
    // The count also tells finish how many parameters, from the first on, have to be found: all
    // 67, or the 17 of the microphone block.
    if (childCount != EffectParameters::count && childCount != EffectParameters::microphoneCount)
    {
        result.problem.kind = CategoryRead::Problem::Kind::childCount;
        result.problem.children = childCount;
        stopped = true;
        return false;
    }
    result.parameters = childCount;
    return true;
}

bool CategoryReader::item (bool hasAttribute, std::string_view key, std::string_view value)
{
    if (stopped)
        return false;
    // Children that are skipped below count too, so that the position indexOf relies on and the
    // child number in a problem match the file.
    ++seenChildren;
    if (!hasAttribute)
        return true;
    const int index = indexOf (key);
    // An unknown key is no error here, but it uses up one of the counted children, so finish will
    // find a parameter missing.
    if (index < 0)
        return true;

    const auto& parameter = EffectParameters::all()[static_cast<std::size_t> (index)];
    const long long number = parseValue (value);
    if (!parameter.accepts (number))
    {
        auto& problem = result.problem;
        problem.kind = CategoryRead::Problem::Kind::outOfRange;
        problem.child = seenChildren;
        problem.key = std::string (key);
        problem.valueText = std::string (value);
        problem.parameter = index;
        stopped = true;
        return false;
    }
    // The range check above has passed, so the number fits an int and the parameter's field. A
    // repeated key overwrites the earlier value and marks the same entry of found.
    result.record.setValue (parameter, static_cast<int> (number));
    found[static_cast<std::size_t> (index)] = true;
    return true;
}

int CategoryReader::indexOf (std::string_view key) const
{
    // Files list the parameters in their own order: the child's place names its key first.
    const auto& all = EffectParameters::all();
    // The third child is compared with table entry 2 before any search. item has already counted
    // the child, so the subtraction cannot wrap, and the size check keeps a 68th child from
    // reading past the table.
    if (seenChildren <= all.size() && all[seenChildren - 1].key (form) == key)
        return static_cast<int> (seenChildren - 1);
    return EffectParameters::indexOf (key, form);
}

CategoryRead CategoryReader::finish (std::string name)
{
    if (!stopped)
    {
        // With 17 children only para1 to para17 are required. The search stops at the lowest gap,
        // so one missing parameter is reported even if there are several.
        const auto end = found.begin() + static_cast<std::ptrdiff_t> (result.parameters);
        const auto gap = std::find (found.begin(), end, false);
        if (gap != end)
        {
            result.problem.kind = CategoryRead::Problem::Kind::missing;
            result.problem.parameter = static_cast<int> (gap - found.begin());
        }
        else
        {
            result.valid = true;
        }
    }
    // Values stored before the refusal are dropped, so an invalid result holds an all-zero record
    // and not half a preset.
    if (!result.valid)
        result.record = EffectRecord();
    result.name = std::move (name);
    return std::move (result);
}

CategoryRead CategoryReader::read (const PresetXmlDocument::Element& category, PresetForm form)
{
    CategoryReader reader (form);
    if (reader.begin (category.name(), category.childCount()))
    {
        for (auto child = category.firstChild(); child; child = child.nextSibling())
        {
            const bool hasAttribute = child.attributeCount() > 0;
            if (!reader.item (hasAttribute, hasAttribute ? child.attributeName (0) : std::string_view(),
                              hasAttribute ? child.attributeValue (0) : std::string_view()))
                break;
        }
    }
    // finish runs after a refusal as well, so the result still carries the name of the category
    // that was refused.
    const auto name = category.attributeCount() > 0 ? category.attributeValue (0) : std::string_view();
    return reader.finish (std::string (name));
}

long long CategoryReader::parseValue (std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    // Capping after each digit keeps the product far below the limit of long long, however long
    // the text is. For " -12x" the loop goes 1, 12, stops at the x, and the result is -12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min (value * 10 + (text[i] - '0'), saturation);
    return negative ? -value : value;
}
