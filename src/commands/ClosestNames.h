// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

// The names of a list nearest to a name that is not in it, for the message that refuses
// it: those that contain it or are contained in it first, then by edit distance (in
// characters, case ignored), ties in list order.
class ClosestNames
{
public:
    static juce::StringArray find (const juce::String& wanted, const juce::StringArray& names, int count);

    // Insertions, deletions and substitutions that turn one text into the other.
    static int editDistance (const juce::String& a, const juce::String& b);
};
