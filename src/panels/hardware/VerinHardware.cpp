// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/VerinHardware.h"

#include "skin/PrefixSlider.h"

// Loads the library by the model constant and delegates, so both constructors share one base
// setup.
VerinHardware::VerinHardware() : VerinHardware (HidCtrlLibrary::loadFor (model)) {}

VerinHardware::VerinHardware (HidCtrlLibrary library)
    : StandardHardwarePage (model, library, std::make_unique<PrefixSlider>())
{
}
