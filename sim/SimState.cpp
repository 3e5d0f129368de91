// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimState.h"

// Fills the state with one card per family and finds a card by name, null when none matches.
SimState::SimState()
{
    for (const auto& family : CardFamily::all())
        cards.emplace_back (family);
}

CardState* SimState::card (const std::string& family)
{
    for (auto& c : cards)
        if (c.family().name == family)
            return &c;
    return nullptr;
}
