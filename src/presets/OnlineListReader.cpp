// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/OnlineListReader.h"

#include "presets/PresetStore.h"

namespace
{
std::size_t elementChildren (const juce::XmlElement& element)
{
    std::size_t count = 0;
    for (const auto* child : element.getChildIterator())
        if (!child->isTextElement())
            ++count;
    return count;
}

std::string utf8 (const juce::String& text)
{
    return text.toStdString();
}
} // namespace

CategoryRead OnlineListReader::readCategory (const juce::XmlElement& category, PresetForm form)
{
    CategoryReader reader (form);
    if (reader.begin (utf8 (category.getTagName()), elementChildren (category)))
    {
        for (const auto* child : category.getChildIterator())
        {
            if (child->isTextElement())
                continue;
            const bool hasAttribute = child->getNumAttributes() > 0;
            const auto key = hasAttribute ? utf8 (child->getAttributeName (0)) : std::string();
            const auto value = hasAttribute ? utf8 (child->getAttributeValue (0)) : std::string();
            if (!reader.item (hasAttribute, key, value))
                break;
        }
    }
    return reader.finish (category.getNumAttributes() > 0 ? utf8 (category.getAttributeValue (0)) : std::string());
}

std::optional<std::vector<PresetEntry>> OnlineListReader::read (const juce::XmlElement& root)
{
    if (root.getTagName() != "effect_verinpro_list" || elementChildren (root) == 0)
        return std::nullopt;
    std::vector<PresetEntry> entries;
    for (const auto* child : root.getChildIterator())
    {
        if (child->isTextElement())
            continue;
        const auto category = readCategory (*child, PresetForm::named);
        const auto name = category.listedName (PresetForm::named);
        if (name.find (CategoryRead::onlineSuffix) == std::string::npos)
            continue;
        entries.push_back ({name, category.record});
        if (entries.size() >= PresetStore::onlineLimit)
            break;
    }
    return entries;
}
