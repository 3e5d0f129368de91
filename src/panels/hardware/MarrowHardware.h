// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/PlaceholderCardPage.h"

// The hardware page of the Marrow card; its controls are still to come.
class MarrowHardware : public PlaceholderCardPage
{
public:
    // Binds hidctrllib_marrow.so from the program folder.
    MarrowHardware();
};
