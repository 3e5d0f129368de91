// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/CardPageStyle.h"

#include "platform/Utf8.h"

#include <cstdio>

namespace
{
constexpr float textHeight = 15.0f;
const juce::Colour thumbColour (0xff579fe8);
const juce::Colour barBackground (0xff142945);
const juce::Colour keyTextOn (0xff5bcbfb);
// Item n stands for n * 0.2, so 25 items run from 0.2 to 5.0.
constexpr int coefficientItems = 25;

// The label comes back without a parent: the caller must add it to a component and keep the
// pointer for as long as it is shown.
std::unique_ptr<juce::Label> label (const char* text, juce::Rectangle<int> bounds, juce::Justification justification)
{
    // The first argument is the component name, left empty; the second is the text on show.
    auto made = std::make_unique<juce::Label> (juce::String(), utf8 (text));
    made->setFont (juce::Font (textHeight, juce::Font::plain));
    made->setColour (juce::Label::textColourId, juce::Colours::white);
    made->setJustificationType (justification);
    made->setBounds (bounds);
    return made;
}
} // namespace

std::unique_ptr<juce::Label> CardPageStyle::caption (const char* text, juce::Rectangle<int> bounds)
{
    return label (text, bounds, juce::Justification::centredRight);
}

std::unique_ptr<juce::Label> CardPageStyle::hint (const char* text, juce::Rectangle<int> bounds)
{
    return label (text, bounds, juce::Justification::topLeft);
}

void CardPageStyle::volumeSlider (juce::Slider& slider, const char* id, double maximum, juce::Rectangle<int> bounds)
{
    slider.setComponentID (id);
    // This style draws the value inside the bar, so the text box colour set below is the colour of
    // the number on the bar.
    slider.setSliderStyle (juce::Slider::LinearBar);
    // The step of 1 keeps values whole, and both ends can be reached: a maximum of 100 gives 101
    // positions.
    slider.setRange (0.0, maximum, 1.0);
    slider.setTextBoxIsEditable (false);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    slider.setColour (juce::Slider::thumbColourId, thumbColour);
    slider.setColour (juce::Slider::backgroundColourId, barBackground);
    slider.setBounds (bounds);
}

void CardPageStyle::toggle (juce::ToggleButton& toggle, const char* text, const char* id, juce::LookAndFeel& look,
                            juce::Rectangle<int> bounds)
{
    toggle.setButtonText (utf8 (text));
    toggle.setComponentID (id);
    // The toggle does not own the look. The caller must keep it alive while the toggle uses it, or
    // reset the toggle's look first; the same holds for customKey().
    toggle.setLookAndFeel (&look);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    // The state flips before click listeners are called, so a handler reads the new state.
    toggle.setClickingTogglesState (true);
    toggle.setBounds (bounds);
}

void CardPageStyle::switchToggle (juce::ToggleButton& toggle, const char* text, const char* id, juce::LookAndFeel& look,
                                  juce::Point<int> position)
{
    // The qualifier is needed because the parameter named toggle hides the function of that name.
    CardPageStyle::toggle (toggle, text, id, look, {position.x, position.y, 68, 26});
}

void CardPageStyle::comboItems (juce::ComboBox& combo, const char* id, std::initializer_list<const char*> texts,
                                juce::Rectangle<int> bounds)
{
    combo.setComponentID (id);
    // Ids start at 1 because a ComboBox uses 0 for no selection. They follow the order of the
    // texts, so inserting one in the middle shifts the ids after it. Nothing is selected here.
    int itemId = 1;
    for (const char* text : texts)
        combo.addItem (utf8 (text), itemId++);
    combo.setBounds (bounds);
}

void CardPageStyle::coefficientCombo (juce::ComboBox& combo, const juce::String& id, juce::Rectangle<int> bounds)
{
    combo.setComponentID (id);
    combo.setAlpha (0.7f);
    for (int item = 1; item <= coefficientItems; ++item)
    {
        char text[16];
        // Computed from the item number rather than summed up, so rounding errors do not build up:
        // item 1 reads 0.2, item 5 reads 1.0.
        std::snprintf (text, sizeof (text), "%1.1f", item * 0.2);
        combo.addItem (juce::String (text) + utf8 ("倍"), item);
    }
    // Selects 0.2 without telling listeners, so building the box does not look like a user's
    // choice.
    combo.setSelectedId (1, juce::dontSendNotification);
    combo.setBounds (bounds);
}

void CardPageStyle::customKey (juce::TextButton& key, int n, const juce::String& id, juce::LookAndFeel& look, int y)
{
    key.setButtonText (utf8 ("自定义") + juce::String (n));
    key.setComponentID (id);
    key.setLookAndFeel (&look);
    key.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    key.setColour (juce::TextButton::textColourOnId, keyTextOn);
    // n counts from 1. Keys are 114 wide at a pitch of 136, leaving 22 between them: key 1 spans
    // 20 to 134, key 2 starts at 156.
    key.setBounds (20 + (n - 1) * 136, y, 114, 46);
}

void CardPageStyle::loadTabImages (ToggleLook& look)
{
    // The position of an argument decides its role, not the number in the file name; the switch
    // images below keep the same 2, 4, 3, 1 order.
    look.setImages ("hdbt\\2.jpg", "hdbt\\4.jpg", "hdbt\\3.jpg", "hdbt\\1.jpg");
}

void CardPageStyle::loadSwitchImages (ToggleLook& look)
{
    look.setImages ("switch68\\2.png", "switch68\\4.png", "switch68\\3.png", "switch68\\1.png");
}
