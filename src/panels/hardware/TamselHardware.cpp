// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/TamselHardware.h"

#include "skin/PrefixSlider.h"

// Loads the library by the model constant and delegates, so both constructors reach the shared
// page with a PrefixSlider.
TamselHardware::TamselHardware() : TamselHardware (HidCtrlLibrary::loadFor (model)) {}

TamselHardware::TamselHardware (HidCtrlLibrary library)
    : StandardHardwarePage (model, library, std::make_unique<PrefixSlider>())
{
}
