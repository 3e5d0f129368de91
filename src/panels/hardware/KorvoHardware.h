// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/PlaceholderCardPage.h"

// The hardware page of the Korvo card; its controls are still to come.
class KorvoHardware : public PlaceholderCardPage
{
public:
    static constexpr CardModel model = CardModel::korvo;

protected:
    KorvoHardware() : KorvoHardware (HidCtrlLibrary::loadFor (model)) {}
    explicit KorvoHardware (HidCtrlLibrary library) : PlaceholderCardPage (model, library) {}
};
