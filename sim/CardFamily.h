// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the device libraries can use it.

#include "device/CardFamilies.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One simulated card family: the panel's facts of the family (its table row) and the
// memory a new card of the family starts with.
struct CardFamily
{
    const CardFamilyInfo* info = nullptr;
    std::string name;         // "tamsel", "verin", "verinp", "korvo", "marrow"
    std::string defaultModel; // model text of a card plugged without one
    int defaultProductId = 0; // USB product identifier reported by the driver
    size_t uiSize = 0;        // UI parameter block (0: the family has none)
    size_t userSize = 0;      // user parameter block
    int triggerByte = -1;     // firmware upgrade trigger in the UI block (-1: no upgrade)
    int effectSlots = 0;      // custom effect slots that take an upload
    bool hasEffectRecord = false;
    bool isKorvo = false; // speaks the settings record instead of the UI and user blocks

    // A new card's memory.
    std::string defaultHardware = "1.0.0";
    uint8_t userFill = 0;                                 // every byte of the user block
    std::vector<std::pair<size_t, uint8_t>> uiDefaults;   // bytes of the UI block
    std::vector<std::pair<size_t, uint8_t>> userDefaults; // bytes of the user block after the fill
    std::vector<std::pair<size_t, int>> settingsWords;    // words of the Korvo settings record
    std::vector<std::string> keyNames;                    // custom key names (UTF-8)
    std::vector<int8_t> presentEvents;                    // what the library reports at plug-in

    static const std::vector<CardFamily>& all();
    static const CardFamily* find (const std::string& name);
};
