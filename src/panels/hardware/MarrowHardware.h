// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/PlaceholderCardPage.h"

// The hardware page of the Marrow card; its controls are still to come.
class MarrowHardware : public PlaceholderCardPage
{
public:
    static constexpr CardModel model = CardModel::marrow;

protected:
    MarrowHardware() : MarrowHardware (HidCtrlLibrary::loadFor (model)) {}
    explicit MarrowHardware (HidCtrlLibrary library) : PlaceholderCardPage (model, library) {}
};
