// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/VerinHardware.h"

#include "skin/mynewsliderverin.h"

const StandardPageDifferences VerinHardware::differences{
    CardModel::verin, "hidctrllib_verin.so", "Verin_MO", 6, "Verin", []() -> std::unique_ptr<juce::Slider> {
        return std::make_unique<mynewsliderverin>();
    }};

VerinHardware::VerinHardware() : VerinHardware (HidCtrlLibrary::load (differences.libraryFile)) {}

VerinHardware::VerinHardware (HidCtrlLibrary library) : StandardHardwarePage (differences, library) {}
