// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SongTypeface.h"

// Windows serves its fonts from memory it shares between programs: the framework's own
// lookup by name costs the panel nothing resident.
juce::Typeface::Ptr SongTypeface::open (const juce::String&)
{
    return {};
}
