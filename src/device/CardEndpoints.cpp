// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/CardEndpoints.h"

#include "platform/EndpointSources.h"

#include <map>

namespace
{
// Looks for the card among the system's playback endpoints and tells which name matched. The
// source texts are parsed into one list, ALSA devices first and published ones after them;
// collect() then puts active endpoints before disabled ones, and match() stops at the first hit.
// The parsers skip a line they cannot use instead of failing, so an empty source simply adds no
// endpoints.
const char* const proAudioName = "BRIVEL PRO Audio Out 1/2";

// Card number -> the card's long name, from lines like " 0 [PCH   ]: HDA-Intel - HDA Intel PCH".
std::map<int, juce::String> cardNames (const juce::String& cardsText)
{
    std::map<int, juce::String> names;
    for (const auto& line : juce::StringArray::fromLines (cardsText))
    {
        const auto trimmed = line.trimStart();
        if (trimmed.isEmpty() || !juce::CharacterFunctions::isDigit (trimmed[0]) || !trimmed.contains ("]:"))
            continue;
        const auto afterBracket = trimmed.fromFirstOccurrenceOf ("]:", false, false);
        // The spaces around the hyphen matter: "HDA-Intel - HDA Intel PCH" is cut after
        // "HDA-Intel", not inside it, which leaves "HDA Intel PCH".
        const auto longName =
            afterBracket.contains (" - ") ? afterBracket.fromFirstOccurrenceOf (" - ", false, false) : afterBracket;
        names[trimmed.getIntValue()] = longName.trim();
    }
    return names;
}
} // namespace

int CardEndpoints::findCardEndpoint (const juce::String& name1, const juce::String& name2)
{
    return match (collect (systemEndpoints()), name1, name2);
}

std::vector<CardEndpoints::Endpoint> CardEndpoints::collect (const std::vector<Endpoint>& found)
{
    std::vector<Endpoint> result;
    // One pass for each state keeps the given order within a group, and the count restarts with
    // the pass: 60 active and 3 disabled endpoints give the first 50 active ones, then all 3
    // disabled.
    for (const bool active : {true, false})
    {
        size_t kept = 0;
        for (const auto& endpoint : found)
        {
            if (endpoint.active != active || kept == maxPerState)
                continue;
            result.push_back (endpoint);
            ++kept;
        }
    }
    return result;
}

int CardEndpoints::match (const std::vector<Endpoint>& endpoints, const juce::String& name1, const juce::String& name2)
{
    // juce::String::contains treats an empty text as contained, as the search wants.
    for (const auto& endpoint : endpoints)
    {
        // The order of the endpoints outranks the order of the names: an earlier endpoint holding
        // name2 returns 2 even if a later one holds name1.
        if (endpoint.name.contains (proAudioName) || endpoint.name.contains (name1))
            return 1;
        if (endpoint.name.contains (name2))
            return 2;
    }
    return 0;
}

std::vector<CardEndpoints::Endpoint> CardEndpoints::parseAlsa (const juce::String& pcmText,
                                                               const juce::String& cardsText)
{
    const auto cards = cardNames (cardsText);
    std::vector<Endpoint> endpoints;
    // Lines like "00-03: HDMI 0 : HDMI 0 : playback 1" or "01-00: USB Audio : USB Audio : playback 1 : capture 1".
    for (const auto& line : juce::StringArray::fromLines (pcmText))
    {
        auto fields = juce::StringArray::fromTokens (line, ":", {});
        fields.trim();
        if (fields.size() < 3 || !fields[0].containsChar ('-'))
            continue;
        bool playback = false;
        // The stream fields start at index 3 and playback may stand at any place among them. A
        // capture-only line, or one with just three fields, is skipped.
        for (int i = 3; i < fields.size(); ++i)
            playback = playback || fields[i].startsWith ("playback");
        if (!playback)
            continue;

        // The numbers lose their leading zeros: "00-03" becomes card 0 and device 3, so the id is
        // "hw:0,3".
        const int card = fields[0].upToFirstOccurrenceOf ("-", false, false).getIntValue();
        const int device = fields[0].fromFirstOccurrenceOf ("-", false, false).getIntValue();
        const auto it = cards.find (card);
        const auto cardName = it != cards.end() ? it->second : juce::String();
        Endpoint endpoint;
        endpoint.id = "hw:" + juce::String (card) + "," + juce::String (device);
        // With card 0 known as "HDA Intel PCH" the name becomes "HDMI 0 (HDA Intel PCH)"; a card
        // without a name leaves "HDMI 0".
        endpoint.name = cardName.isEmpty() ? fields[2] : fields[2] + " (" + cardName + ")";
        endpoints.push_back (endpoint);
    }
    return endpoints;
}

std::vector<CardEndpoints::Endpoint> CardEndpoints::parsePublished (const juce::String& text)
{
    std::vector<Endpoint> endpoints;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const int tab = line.indexOfChar ('\t');
        if (tab < 0)
            continue;
        const auto state = line.substring (0, tab);
        if (state != "active" && state != "disabled")
            continue;
        Endpoint endpoint;
        // Numbers the accepted entries, not the lines, so a skipped line leaves no gap in the ids.
        endpoint.id = "sim:" + juce::String (static_cast<int> (endpoints.size()));
        endpoint.name = line.substring (tab + 1);
        endpoint.active = state == "active";
        endpoints.push_back (endpoint);
    }
    return endpoints;
}

std::vector<CardEndpoints::Endpoint> CardEndpoints::systemEndpoints()
{
    const auto& sources = EndpointSources::get();
    auto endpoints = parseAlsa (sources.alsaPcmText(), sources.alsaCardsText());
    const auto published = parsePublished (sources.publishedText());
    endpoints.insert (endpoints.end(), published.begin(), published.end());
    return endpoints;
}
