// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The card families that have a device control library and a page of their own; their
// facts are in the family table (CardFamilies.h).
enum class CardModel
{
    tamsel,
    verin,
    verinPro,
    marrow,
    korvo
};

inline constexpr size_t cardModelCount = 5;

inline constexpr size_t indexOf (CardModel model)
{
    return static_cast<size_t> (model);
}
