// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// The program icon as a Windows icon file (.ico), one picture per size: pictures below 256
// pixels as 32-bit bitmaps with their transparency mask, which every part of Windows reads,
// and the 256-pixel one as PNG, the form Windows takes for its largest icons.
class IconFile
{
public:
    static constexpr int largestSize = 256;

    // The pictures must be square, 1 to 256 pixels wide and of different sizes; otherwise
    // the result is empty.
    static std::vector<std::uint8_t> pack (const std::vector<juce::Image>& pictures);

private:
    static std::vector<std::uint8_t> bitmap (const juce::Image& picture);
    static std::vector<std::uint8_t> png (const juce::Image& picture);
    static bool acceptable (const std::vector<juce::Image>& pictures);
};
