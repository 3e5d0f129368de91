// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/CardButtonLook.h"

#include "skin/Skin.h"

// Paints a button in two steps, first a background image chosen by its state, then its label over
// it. Neither step keeps anything between paints, so one look can serve many buttons.
void CardButtonLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool mouseOver,
                                           bool pressed)
{
    const char* file = "114-46正常状态2.png";
    if (Skin::isDisabled (button))
        file = "114-46灰色状态1.png";
    else if (pressed)
        file = "114-46鼠标点击后背景4.png";
    else if (mouseOver)
        file = "114-46鼠标经过背景3.png";

    // Looked up at every paint; the skin decodes each file once.
    Skin::drawAtOrigin (g, Skin::image (juce::String ("button_v1\\") + juce::String::fromUTF8 (file)));
}

void CardButtonLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (juce::Font (15.0f, juce::Font::plain));

    const auto colourId =
        button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // A disabled button keeps its text colour at half the opacity.
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const int width = button.getWidth();
    const int height = button.getHeight();
    // On a 114 x 46 button yIndent is 4, corner 23 and fontHeight 9. The side indents are then 9,
    // or 2 + 23 / 4 = 7 on a side joined to another button, which leaves a free button 96 x 38 for
    // its text.
    const int yIndent = juce::jmin (4, juce::roundToInt (height * 0.3f));
    const int corner = juce::jmin (height, width) / 2;
    const int fontHeight = juce::roundToInt (15.0f * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + corner / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + corner / (button.isConnectedOnRight() ? 4 : 2));

    g.drawFittedText (button.getButtonText(), leftIndent, yIndent - 1, width - leftIndent - rightIndent,
                      height - 2 * yIndent, juce::Justification::centred, 2);
}
