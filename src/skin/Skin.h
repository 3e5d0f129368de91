// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The skin folder "ui" beside the program and its images, each decoded once and shared
// for the program's life. A missing or unreadable file gives an empty image.
class Skin
{
public:
    static juce::File folder();
    static juce::Image image (const juce::String& relativePath);

    // A button counts as disabled when it or its parent is disabled.
    static bool isDisabled (const juce::Component& component);

    // Draws the image unscaled at the origin unless it is empty or clipped away.
    static void drawAtOrigin (juce::Graphics& g, const juce::Image& image);

    // The Song face that stands in for the card maker's default typeface.
    static const char* const songTypefaceName;
    // Makes the Song face the default face of the look's text.
    static void useSongFace (juce::LookAndFeel& look);
};
