// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/PanelLook.h"

#include "skin/Skin.h"

namespace
{
// The framework gives each button of a box the first letter of its text as a shortcut. A
// letter no key types (every Chinese one) is looked up on X11 as key code 0, whose state
// bit a key-map notice may leave set: the button then counts as held and swallows Return
// and Escape until the box is closed with the mouse. Only a letter a key types is kept.
juce::KeyPress letterOf (const juce::String& text)
{
    const auto letter = text[0];
    if (letter > 0x7f || !juce::CharacterFunctions::isLetterOrDigit (letter))
        return {};
    return juce::KeyPress (static_cast<int> (juce::CharacterFunctions::toLowerCase (letter)), 0, 0);
}
} // namespace

juce::AlertWindow* PanelLook::createAlertWindow (const juce::String& title, const juce::String& message,
                                                 const juce::String& button1, const juce::String& button2,
                                                 const juce::String& button3, juce::MessageBoxIconType iconType,
                                                 int numButtons, juce::Component* associatedComponent)
{
    auto* window = new juce::AlertWindow (title, message, iconType, associatedComponent);
    const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey);
    if (numButtons == 1)
    {
        window->addButton (button1, 0, escapeKey, returnKey);
        return window;
    }
    const auto letter1 = letterOf (button1);
    auto letter2 = letterOf (button2);
    if (letter2 == letter1)
        letter2 = {};
    if (numButtons == 2)
    {
        window->addButton (button1, 1, returnKey, letter1);
        window->addButton (button2, 0, escapeKey, letter2);
        return window;
    }
    window->addButton (button1, 1, letter1);
    window->addButton (button2, 2, letter2);
    window->addButton (button3, 0, escapeKey);
    return window;
}

void PanelLook::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                            int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                            bool drawTitleTextOnLeft)
{
    const bool isActive = window.isActiveWindow();
    const auto background = window.getBackgroundColour();

    // The same gradient fills the bar and, as no colour is set later, the title text.
    g.setGradientFill (juce::ColourGradient::vertical (
        background, 0.0f, background.contrasting (isActive ? 0.05f : 0.01f), static_cast<float> (h)));
    g.fillAll();

    Skin::drawAtOrigin (g, Skin::image ("panel\\title.jpg"));

    const juce::Font font (static_cast<float> (h) * 0.55f, juce::Font::plain);
    g.setFont (font);

    int textW = static_cast<int> (std::ceil (font.getStringWidthFloat (window.getName())));
    int iconW = 0;
    int iconH = 0;
    if (icon != nullptr && icon->isValid())
    {
        iconH = static_cast<int> (font.getHeight());
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
        textW += iconW;
    }

    textW = juce::jmin (titleSpaceW, textW);
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (iconW > 0)
    {
        g.setOpacity (isActive ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

juce::Button* PanelLook::createDocumentWindowButton (int buttonType)
{
    const char* normal = "title\\关闭图标.png";
    const char* over = "title\\关闭鼠标经过图标.png";
    const char* down = "title\\关闭鼠标点击图标.png";
    const char* name = "close";

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        normal = "title\\最小化图标.png";
        over = "title\\最小化鼠标经过图标.png";
        down = "title\\最小化鼠标点击图标.png";
        name = "minimise";
    }
    else if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        normal = "title\\升级图标.png";
        over = "title\\升级鼠标经过图标.png";
        down = "title\\升级点击图标.png";
        name = "maximise";
    }

    auto* button = new juce::ImageButton (name);
    const auto transparent = juce::Colours::transparentBlack;
    button->setImages (false, false, false, Skin::image (juce::String::fromUTF8 (normal)), 1.0f, transparent,
                       Skin::image (juce::String::fromUTF8 (over)), 1.0f, transparent,
                       Skin::image (juce::String::fromUTF8 (down)), 1.0f, transparent);
    return button;
}
