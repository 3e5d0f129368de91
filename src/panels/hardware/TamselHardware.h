// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/StandardHardwarePage.h"

// The hardware page of the Tamsel card. Made with CardPage::create.
class TamselHardware : public StandardHardwarePage
{
public:
    static constexpr CardModel model = CardModel::tamsel;

protected:
    // Binds the family's library from the program folder.
    TamselHardware();
    // Binds the given entry points instead.
    explicit TamselHardware (HidCtrlLibrary library);
};
