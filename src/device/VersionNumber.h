// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types).

#include <string_view>

// A card's version text "digit.digit.digit" as the number the panel compares: 1.1.5 is
// 115. A text of any other form gives the fallback, so a garbled version never unlocks
// what a newer firmware offers.
struct VersionNumber
{
    static constexpr int parse (std::string_view text, int fallback)
    {
        const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
        if (text.size() != 5 || !isDigit (text[0]) || text[1] != '.' || !isDigit (text[2]) || text[3] != '.' ||
            !isDigit (text[4]))
            return fallback;
        return 100 * (text[0] - '0') + 10 * (text[2] - '0') + (text[4] - '0');
    }
};
