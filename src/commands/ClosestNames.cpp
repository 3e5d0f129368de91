// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/ClosestNames.h"

#include <algorithm>
#include <vector>

namespace
{
// Scores every listed name against the wanted one and sorts the scores, keeping list indices so
// that the names come back in their own spelling. Distances are counted over decoded, lower-cased
// characters, so a Chinese character counts as one edit and not as several bytes.
std::vector<juce::juce_wchar> characters (const juce::String& text)
{
    std::vector<juce::juce_wchar> chars;
    const auto lower = text.toLowerCase();
    for (auto c = lower.getCharPointer(); !c.isEmpty(); ++c)
        chars.push_back (*c);
    return chars;
}
} // namespace

int ClosestNames::editDistance (const juce::String& a, const juce::String& b)
{
    const auto x = characters (a);
    const auto y = characters (b);
    // One row of the edit table is enough: after round i, row[j] is the distance between the first
    // i characters of x and the first j of y. For "ab" and "b" the row goes 0 1, then 1 1, then 2
    // 1, and the answer is 1.
    std::vector<int> row (y.size() + 1);
    for (size_t j = 0; j <= y.size(); ++j)
        row[j] = static_cast<int> (j);
    for (size_t i = 1; i <= x.size(); ++i)
    {
        int diagonal = row[0];
        row[0] = static_cast<int> (i);
        for (size_t j = 1; j <= y.size(); ++j)
        {
            // Kept before it is overwritten, since the next column needs it as its diagonal.
            const int above = row[j];
            row[j] = std::min ({above + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

juce::StringArray ClosestNames::find (const juce::String& wanted, const juce::StringArray& names, int count)
{
    struct Candidate
    {
        bool contains;
        int distance;
        int index;
    };
    const auto lower = wanted.toLowerCase();
    std::vector<Candidate> candidates;
    for (int i = 0; i < names.size(); ++i)
    {
        const auto name = names[i].toLowerCase();
        // An empty wanted name is contained in every name, so the distance, here the name's
        // length, decides.
        const bool contains = name.contains (lower) || lower.contains (name);
        candidates.push_back ({contains, editDistance (wanted, names[i]), i});
    }
    // The sort must be stable to leave equal candidates in list order.
    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const Candidate& a, const Candidate& b)
                      { return a.contains != b.contains ? a.contains : a.distance < b.distance; });
    juce::StringArray closest;
    for (const auto& candidate : candidates)
        if (closest.size() < count && !closest.contains (names[candidate.index]))
            closest.add (names[candidate.index]);
    return closest;
}
