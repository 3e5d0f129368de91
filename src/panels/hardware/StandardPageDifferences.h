// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Everything in which the Tamsel and Verin pages differ; the rest of the two pages is one.
struct StandardPageDifferences
{
    CardModel model;
    const char* libraryFile;      // in the program folder
    const char* modeKey;          // reported to the hardware page
    int customButtonCount;        // "自定义1" and on
    const char* replacementModel; // model text for the effect replacement window
    std::unique_ptr<juce::Slider> (*makeStrengthSlider)();
};
