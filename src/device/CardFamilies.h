// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the panel, the simulator and the device libraries all read it.

#include "device/CardModel.h"
#include "device/HidCtrlLib.h"

#include <array>
#include <cstddef>
#include <string_view>

// Where a card family's model tag in the card's description puts the driver controls.
enum class DriverViewRole
{
    shows, // the family's cards are served through the driver's controls
    hides, // the family's cards need no driver controls, whatever else the text says
    none   // the tag decides nothing
};

// Which loopback sub-page of the driver page serves a family.
enum class DriverSubPage
{
    verin,
    marrow,
    korvo
};

// Everything the panel and the simulator know about one card family.
struct CardFamilyInfo
{
    CardModel model;
    std::string_view name;          // family name of the simulator and its libraries: "tamsel"
    std::string_view modelText;     // model name the card reports by default: "Tamsel"
    std::string_view libraryFile;   // device library in the program folder
    std::string_view modeKey;       // key of the family's hardware page
    std::string_view driverModeKey; // key of the driver page, derived from the product id
    DriverSubPage driverSubPage;
    std::array<int, 6> productIds; // USB product ids of the family (0: unused slot); the first is the default
    std::array<std::string_view, 2> descriptionTags; // model tags in the card's description
    DriverViewRole driverViewRole;
    size_t uiSize;                     // UI parameter block (0: none)
    size_t userSize;                   // user parameter block (0: none)
    size_t recordSize;                 // effect record (0: none)
    size_t settingsSize;               // settings record of the Korvo library (0: none)
    int triggerByte;                   // firmware upgrade trigger in the UI block (-1: no upgrade)
    int effectSlots;                   // custom effect keys that take a sound-effect upload
    std::string_view replacementModel; // model text given to the replacement window ("": none)

    constexpr bool hasProductId (int productId) const
    {
        if (productId == 0)
            return false;
        for (const int id : productIds)
            if (id == productId)
                return true;
        return false;
    }

    constexpr int defaultProductId() const { return productIds[0]; }
};

namespace CardFamilies
{
inline constexpr size_t count = 5;

// In the order in which the hardware page tests a present report's key.
inline constexpr std::array<CardFamilyInfo, count> table{{
    {CardModel::verin,
     "verin",
     "Verin",
     "hidctrllib_verin.so",
     "Verin_MO",
     "Verin_MO",
     DriverSubPage::verin,
     {4776},
     {"(Verin)", "(VerinM)"},
     DriverViewRole::hides,
     HidCtrl::verinUiSize,
     HidCtrl::verinUserSize,
     0,
     0,
     62,
     6,
     "Verin"},
    {CardModel::tamsel,
     "tamsel",
     "Tamsel",
     "hidctrllib_tamsel.so",
     "Tamsel_MO",
     "Tamsel_MO",
     DriverSubPage::verin,
     {4782, 4783, 4784, 4785, 4786, 4787},
     {"(Tamsel)"},
     DriverViewRole::none,
     HidCtrl::tamselUiSize,
     HidCtrl::tamselUserSize,
     0,
     0,
     62,
     4,
     "Tamsel"},
    {CardModel::verinPro,
     "verinp",
     "VerinPro",
     "hidctrllib_verinp.so",
     "VerinPro_MO",
     "VerinP_MO",
     DriverSubPage::verin,
     {4780, 4794},
     {"(VerinPro)", "(VerinProM)"},
     DriverViewRole::hides,
     HidCtrl::verinProUiSize,
     HidCtrl::verinProUserSize,
     HidCtrl::effectRecordSize,
     0,
     61,
     6,
     "VerinP"},
    {CardModel::marrow,
     "marrow",
     "Marrow",
     "hidctrllib_marrow.so",
     "Marrow_MO",
     "Marrow_MO",
     DriverSubPage::marrow,
     {4763, 4765, 4766},
     {"(Marrow)"},
     DriverViewRole::shows,
     HidCtrl::marrowUiSize,
     HidCtrl::marrowUserSize,
     0,
     0,
     54,
     0,
     ""},
    {CardModel::korvo,
     "korvo",
     "Korvo",
     "hidctrllib_korvo.so",
     "Korvo_MO",
     "Korvo_MO",
     DriverSubPage::korvo,
     {7293, 7295},
     {"(Korvo)"},
     DriverViewRole::shows,
     0,
     0,
     0,
     HidCtrl::korvoSettingsSize,
     -1,
     0,
     ""},
}};

// The row of a family in the table.
constexpr size_t indexOf (CardModel model)
{
    for (size_t i = 0; i < count; ++i)
        if (table[i].model == model)
            return i;
    return 0;
}

constexpr const CardFamilyInfo& of (CardModel model)
{
    for (const auto& family : table)
        if (family.model == model)
            return family;
    return table[0];
}

// The family whose simulator name is given, or null.
constexpr const CardFamilyInfo* named (std::string_view name)
{
    for (const auto& family : table)
        if (family.name == name)
            return &family;
    return nullptr;
}

// The family of a USB product id, or null for a card the panel does not know.
constexpr const CardFamilyInfo* withProductId (int productId)
{
    for (const auto& family : table)
        if (family.hasProductId (productId))
            return &family;
    return nullptr;
}
} // namespace CardFamilies
