// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardFamily.h"

#include "device/HidCtrlLib.h"

const std::vector<CardFamily>& CardFamily::all()
{
    static const std::vector<CardFamily> families{
        {"tamsel", "Tamsel", 4782, HidCtrl::tamselUiSize, HidCtrl::tamselUserSize, 62, 4, false, false},
        {"verin", "Verin", 4776, HidCtrl::verinUiSize, HidCtrl::verinUserSize, 62, 6, false, false},
        {"verinp", "VerinPro", 4780, HidCtrl::verinProUiSize, HidCtrl::verinProUserSize, 61, 6, true, false},
        {"korvo", "Korvo", 7293, 0, 0, -1, 0, false, true},
        {"marrow", "Marrow", 4763, HidCtrl::marrowUiSize, HidCtrl::marrowUserSize, 54, 0, false, false},
    };
    return families;
}

const CardFamily* CardFamily::find (const std::string& name)
{
    for (const auto& family : all())
        if (family.name == name)
            return &family;
    return nullptr;
}
