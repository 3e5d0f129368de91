// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/StandardHardwarePage.h"

// The hardware page of the Tamsel card.
class TamselHardware : public StandardHardwarePage
{
public:
    // Binds hidctrllib_tamsel.so from the program folder.
    TamselHardware();
    // Binds the given entry points instead.
    explicit TamselHardware (HidCtrlLibrary library);

    static const StandardPageDifferences differences;
};
