// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/ButtonLook.h"

#include "skin/Skin.h"

// Fetches four skin images by path up front, then paints the one that fits the button's state.
void ButtonLook::setImages (const juce::String& normal, const juce::String& pressed, const juce::String& over,
                            const juce::String& disabled)
{
    // ButtonImages is filled in member order, so over comes before pressed here, the reverse of
    // the parameters.
    images = {Skin::image (normal), Skin::image (over), Skin::image (pressed), Skin::image (disabled)};
}

void ButtonLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool mouseOver,
                                       bool pressed)
{
    Skin::drawAtOrigin (g, images.forState (!Skin::isDisabled (button), pressed, mouseOver));
}
