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
    size_t uiSize = 0;                      // UI parameter block (0: none)
    size_t userSize = 0;                    // user parameter block (0: none)
    size_t recordSize = 0;                  // effect record (0: none)
    size_t settingsSize = 0;                // settings record of the Korvo library (0: none)
    int triggerByte;                        // firmware upgrade trigger in the UI block (-1: no upgrade)
    int effectSlots = 0;                    // custom effect keys that take a sound-effect upload
    std::string_view replacementModel = {}; // model text given to the replacement window ("": none)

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
    {.model = CardModel::verin,
     .name = "verin",
     .modelText = "Verin",
     .libraryFile = "hidctrllib_verin.so",
     .modeKey = "Verin_MO",
     .driverModeKey = "Verin_MO",
     .driverSubPage = DriverSubPage::verin,
     .productIds = {4776},
     .descriptionTags = {"(Verin)", "(VerinM)"},
     .driverViewRole = DriverViewRole::hides,
     .uiSize = HidCtrl::verinUiSize,
     .userSize = HidCtrl::verinUserSize,
     .triggerByte = 62,
     .effectSlots = 6,
     .replacementModel = "Verin"},
    {.model = CardModel::tamsel,
     .name = "tamsel",
     .modelText = "Tamsel",
     .libraryFile = "hidctrllib_tamsel.so",
     .modeKey = "Tamsel_MO",
     .driverModeKey = "Tamsel_MO",
     .driverSubPage = DriverSubPage::verin,
     .productIds = {4782, 4783, 4784, 4785, 4786, 4787},
     .descriptionTags = {"(Tamsel)"},
     .driverViewRole = DriverViewRole::none,
     .uiSize = HidCtrl::tamselUiSize,
     .userSize = HidCtrl::tamselUserSize,
     .triggerByte = 62,
     .effectSlots = 4,
     .replacementModel = "Tamsel"},
    {.model = CardModel::verinPro,
     .name = "verinp",
     .modelText = "VerinPro",
     .libraryFile = "hidctrllib_verinp.so",
     .modeKey = "VerinPro_MO",
     .driverModeKey = "VerinP_MO",
     .driverSubPage = DriverSubPage::verin,
     .productIds = {4780, 4794},
     .descriptionTags = {"(VerinPro)", "(VerinProM)"},
     .driverViewRole = DriverViewRole::hides,
     .uiSize = HidCtrl::verinProUiSize,
     .userSize = HidCtrl::verinProUserSize,
     .recordSize = HidCtrl::effectRecordSize,
     .triggerByte = 61,
     .effectSlots = 6,
     .replacementModel = "VerinP"},
    {.model = CardModel::marrow,
     .name = "marrow",
     .modelText = "Marrow",
     .libraryFile = "hidctrllib_marrow.so",
     .modeKey = "Marrow_MO",
     .driverModeKey = "Marrow_MO",
     .driverSubPage = DriverSubPage::marrow,
     .productIds = {4763, 4765, 4766},
     .descriptionTags = {"(Marrow)"},
     .driverViewRole = DriverViewRole::shows,
     .uiSize = HidCtrl::marrowUiSize,
     .userSize = HidCtrl::marrowUserSize,
     .triggerByte = 54},
    {.model = CardModel::korvo,
     .name = "korvo",
     .modelText = "Korvo",
     .libraryFile = "hidctrllib_korvo.so",
     .modeKey = "Korvo_MO",
     .driverModeKey = "Korvo_MO",
     .driverSubPage = DriverSubPage::korvo,
     .productIds = {7293, 7295},
     .descriptionTags = {"(Korvo)"},
     .driverViewRole = DriverViewRole::shows,
     .settingsSize = HidCtrl::korvoSettingsSize,
     .triggerByte = -1},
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
