// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the device libraries can use it.

#include <cstddef>
#include <string>
#include <vector>

// One card family: the device library that answers for it and the sizes of its blocks.
struct CardFamily
{
    std::string name;         // "tamsel", "verin", "verinp", "korvo", "marrow"
    std::string defaultModel; // model text of a card plugged without one
    int defaultProductId = 0; // USB product identifier reported by the driver
    size_t uiSize = 0;        // UI parameter block (0: the family has none)
    size_t userSize = 0;      // user parameter block
    int triggerByte = -1;     // firmware upgrade trigger in the UI block (-1: no upgrade)
    int effectSlots = 0;      // custom effect slots that take an upload
    bool hasEffectRecord = false;
    bool isKorvo = false;

    static const std::vector<CardFamily>& all();
    static const CardFamily* find (const std::string& name);
};
