// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/ToggleLook.h"

#include "skin/Skin.h"

// Paints a toggle button from one of four skin images and lays its text on top. setImages only
// stores the paths; drawToggleButton hands the button's state to drawTickBox, which asks the skin
// for the fitting image at each paint.
void ToggleLook::setImages (const juce::String& normal, const juce::String& onOrPressed, const juce::String& over,
                            const juce::String& disabled)
{
    // Decoded at the first paint that needs them (the skin keeps each once), not before the
    // window shows.
    normalPath = normal;
    onPath = onOrPressed;
    overPath = over;
    disabledPath = disabled;
}

void ToggleLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool mouseOver, bool pressed)
{
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    drawTickBox (g, button, 0.0f, 0.0f, w, h, button.getToggleState(), !Skin::isDisabled (button), mouseOver, pressed);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    // The box keeps its full width when shifted: on a 60-pixel button it runs from 5 to 65, so the
    // centred text moves 5 pixels right.
    const int textX = button.getWidth() < 80 ? 5 : 0;
    g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centred, 10);
}

void ToggleLook::drawTickBox (juce::Graphics& g, juce::Component&, float, float, float, float, bool ticked,
                              bool enabled, bool mouseOver, bool pressed)
{
    // Mouse-over shows only on an enabled button that is neither on nor pressed; a disabled one
    // looks disabled even when on.
    if (enabled && !ticked && !pressed)
    {
        Skin::drawAtOrigin (g, Skin::image (mouseOver ? overPath : normalPath));
        return;
    }
    Skin::drawAtOrigin (g, Skin::image (enabled ? onPath : disabledPath));
}
