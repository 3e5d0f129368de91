// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/StandardHardwarePage.h"

// The hardware page of the Verin card. Made with CardPage::create.
class VerinHardware : public StandardHardwarePage
{
public:
    static constexpr CardModel model = CardModel::verin;

protected:
    // Binds the family's library from the program folder.
    VerinHardware();
    // Binds the given entry points instead.
    explicit VerinHardware (HidCtrlLibrary library);
};
