// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardFamily.h"

#include "device/MessageCodes.h"

namespace
{
// Builds the list of simulated card families that find searches by name. fromTable copies the
// facts shared with the panel out of a family's table row, and one function per kind of card then
// adds the memory a new card starts with. The row has to outlive the family, which keeps a pointer
// to it.
CardFamily fromTable (CardModel model)
{
    const auto& info = CardFamilies::of (model);
    CardFamily family;
    family.info = &info;
    family.name = std::string (info.name);
    family.defaultModel = std::string (info.modelText);
    family.defaultProductId = info.defaultProductId();
    family.uiSize = info.uiSize;
    family.userSize = info.userSize;
    family.triggerByte = info.triggerByte;
    family.effectSlots = info.effectSlots;
    family.hasEffectRecord = info.recordSize > 0;
    family.isKorvo = info.settingsSize > 0;
    family.presentEvents = {HidEvent::present, HidEvent::uiReady, HidEvent::userReady};
    return family;
}

CardFamily standard (CardModel model)
{
    auto family = fromTable (model);
    family.userFill = 5;
    // Pairs of offset and value: byte 25 of the UI block starts as 10.
    family.uiDefaults = {{25, 10}, {52, 1}, {63, 1}};
    return family;
}

CardFamily verinPro()
{
    auto family = fromTable (CardModel::verinPro);
    family.defaultHardware = "3.1.0";
    family.userFill = 5;
    family.uiDefaults = {{43, 1}, {45, 2}};
    // Applied after the fill, so byte 8 starts as 0 while its neighbours hold 5.
    family.userDefaults = {{8, 0}};
    family.keyNames = {"掌声", "欢呼", "笑声", "尴尬", "亲亲", "枪声"};
    family.presentEvents.push_back (HidEvent::recordReady);
    return family;
}

CardFamily marrow()
{
    auto family = fromTable (CardModel::marrow);
    family.uiDefaults = {{14, 1}, {15, 5}, {16, 5}, {30, 1}, {38, 1}, {42, 1}};
    return family;
}

CardFamily korvo()
{
    auto family = fromTable (CardModel::korvo);
    family.settingsWords = {{0, 1}, {1, 10}, {2, 11}, {3, 10}, {9, 7}, {10, 13}};
    // Replaces the events set by fromTable instead of adding to them.
    family.presentEvents = {HidEvent::korvoPresent, HidEvent::korvoSettingsReady};
    return family;
}
} // namespace

const std::vector<CardFamily>& CardFamily::all()
{
    // Built once, on the first call, and kept until the program ends, so pointers returned by find
    // stay valid.
    static const std::vector<CardFamily> families{standard (CardModel::tamsel), standard (CardModel::verin), verinPro(),
                                                  korvo(), marrow()};
    return families;
}

const CardFamily* CardFamily::find (const std::string& name)
{
    for (const auto& family : all())
        if (family.name == name)
            return &family;
    return nullptr;
}
