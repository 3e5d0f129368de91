// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// The Song face the panel writes in, opened so that only the glyphs it draws are read from
// the font file. The framework maps the whole file and the system then keeps about as much
// of it resident as the panel has drawn characters spread over it: most of the file for a
// Chinese page. Glyph outlines are the framework's own, so text looks the same either way.
// Empty where the face is not installed at its usual place; the framework then finds it by
// name.
namespace SongTypeface
{
juce::Typeface::Ptr open (const juce::String& familyName);
}
