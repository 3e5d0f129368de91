// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/KorvoHardware.h"

KorvoHardware::KorvoHardware() : PlaceholderCardPage (CardModel::korvo, HidCtrlLibrary::load ("hidctrllib_korvo.so")) {}
