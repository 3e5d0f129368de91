// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/StandardHardwarePage.h"

// The hardware page of the Verin card.
class VerinHardware : public StandardHardwarePage
{
public:
    // Binds hidctrllib_verin.so from the program folder.
    VerinHardware();
    // Binds the given entry points instead.
    explicit VerinHardware (HidCtrlLibrary library);

    static const StandardPageDifferences differences;
};
