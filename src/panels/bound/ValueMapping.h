// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <functional>

// How a control's value and the number stored in its block field map onto each other.
struct ValueMapping
{
    std::function<int (double)> toStored;
    std::function<double (int)> toControl;

    // The stored number is the control's value truncated to an integer.
    static ValueMapping identity()
    {
        return {[] (double value) { return static_cast<int> (value); }, [] (int stored) { return double (stored); }};
    }

    // control = stored * scale + offset; the stored number is rounded to the nearest.
    static ValueMapping linear (double scale, double offset)
    {
        return {[=] (double value) { return static_cast<int> (std::lround ((value - offset) / scale)); },
                [=] (int stored) { return stored * scale + offset; }};
    }
};
