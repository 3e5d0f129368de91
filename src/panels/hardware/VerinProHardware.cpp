// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/VerinProHardware.h"

VerinProHardware::VerinProHardware() : VerinProHardware (HidCtrlLibrary::load ("hidctrllib_verinp.so")) {}

VerinProHardware::VerinProHardware (HidCtrlLibrary library) : PlaceholderCardPage (CardModel::verinPro, library) {}

void VerinProHardware::saveEffect() const
{
    getLibrary().saveF10Setting();
}
