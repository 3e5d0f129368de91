// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/ButtonImages.h"

// Picks an image by the first state that matches; the reference returned lives only as long as
// this object.
const juce::Image& ButtonImages::forState (bool enabled, bool isPressed, bool mouseOver) const
{
    if (!enabled)
        return disabled;
    if (isPressed)
        return pressed;
    return mouseOver ? over : normal;
}
