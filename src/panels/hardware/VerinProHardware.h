// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/PlaceholderCardPage.h"

// The hardware page of the VerinPro card; its controls are still to come. Without its
// tabs neither of them is ever on.
class VerinProHardware : public PlaceholderCardPage
{
public:
    static constexpr CardModel model = CardModel::verinPro;

    bool isGeneralTabOn() const { return false; }
    bool isAdvancedTabOn() const { return false; }

    // Has the card store its current effect ("SaveF10Setting"), when the library is there.
    void saveEffect() const { getLibrary().saveF10Setting(); }

protected:
    VerinProHardware() : VerinProHardware (HidCtrlLibrary::loadFor (model)) {}
    explicit VerinProHardware (HidCtrlLibrary library) : PlaceholderCardPage (model, library) {}
};
