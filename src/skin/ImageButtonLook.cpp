// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/ImageButtonLook.h"

#include "skin/Skin.h"

// Paints a toggle button as one of four skin images, fetched when setImages is called and not at
// paint time. drawToggleButton works out whether the button is enabled, counting a disabled parent
// as well, and drawTickBox chooses the image by that, the press and the mouse.
void ImageButtonLook::setImages (const juce::String& normal, const juce::String& over, const juce::String& pressed,
                                 const juce::String& disabled)
{
    images = {Skin::image (normal), Skin::image (over), Skin::image (pressed), Skin::image (disabled)};
}

void ImageButtonLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool mouseOver, bool pressed)
{
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    const float fontHeight = juce::jmin (h * 0.75f, 15.0f);
    const bool enabled = !Skin::isDisabled (button);

    drawTickBox (g, button, 4.0f, (h - w) * 0.5f, w, h, button.getToggleState(), enabled, mouseOver, pressed);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontHeight);
    if (!enabled)
        g.setOpacity (0.5f);
}

void ImageButtonLook::drawTickBox (juce::Graphics& g, juce::Component&, float, float, float, float, bool, bool enabled,
                                   bool mouseOver, bool pressed)
{
    // The toggle state and the box passed in play no part: the image lands at the origin in its
    // own size, whatever the button's.
    Skin::drawAtOrigin (g, images.forState (enabled, pressed, mouseOver));
}
