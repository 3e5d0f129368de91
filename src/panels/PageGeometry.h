// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the pages sit in the main window; written once here.
namespace PageGeometry
{
inline constexpr int windowWidth = 920;
inline constexpr int windowHeight = 640;
// Every page (hardware, driver, routing) and every model page inside them.
inline const juce::Rectangle<int> pageArea{47, 137, 833, 341};
inline const juce::Rectangle<int> pageLocal{0, 0, 833, 341};
inline const juce::Rectangle<int> rateBar{0, 58, 920, 78};
} // namespace PageGeometry
