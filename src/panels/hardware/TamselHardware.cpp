// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/TamselHardware.h"

#include "skin/mynewslidertamsel.h"

const StandardPageDifferences TamselHardware::differences{
    CardModel::tamsel, "hidctrllib_tamsel.so", "Tamsel_MO", 4, "Tamsel", []() -> std::unique_ptr<juce::Slider> {
        return std::make_unique<mynewslidertamsel>();
    }};

TamselHardware::TamselHardware() : TamselHardware (HidCtrlLibrary::load (differences.libraryFile)) {}

TamselHardware::TamselHardware (HidCtrlLibrary library) : StandardHardwarePage (differences, library) {}
