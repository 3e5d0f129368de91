// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/MarrowHardware.h"

MarrowHardware::MarrowHardware()
    : PlaceholderCardPage (CardModel::marrow, HidCtrlLibrary::load ("hidctrllib_marrow.so"))
{
}
