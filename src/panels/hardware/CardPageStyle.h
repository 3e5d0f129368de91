// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/ToggleLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// How the hardware pages dress their controls: captions, volume bars, tabs and on/off
// switches, combo items, coefficient boxes, custom effect keys and the routing hint.
class CardPageStyle
{
public:
    // A caption: height 15, plain, white, right-aligned and vertically centred.
    static std::unique_ptr<juce::Label> caption (const char* text, juce::Rectangle<int> bounds);

    // A note of several lines: as a caption, but from the top left.
    static std::unique_ptr<juce::Label> hint (const char* text, juce::Rectangle<int> bounds);

    // A volume bar from 0 to maximum in steps of 1, its text not editable.
    static void volumeSlider (juce::Slider& slider, const char* id, double maximum, juce::Rectangle<int> bounds);

    // A toggle drawn by its look (a tab or a switch), white text, toggled by a click.
    static void toggle (juce::ToggleButton& toggle, const char* text, const char* id, juce::LookAndFeel& look,
                        juce::Rectangle<int> bounds);

    // An on/off switch of 68 x 26 at a place with its look.
    static void switchToggle (juce::ToggleButton& toggle, const char* text, const char* id, juce::LookAndFeel& look,
                              juce::Point<int> position);

    // Items with ids 1, 2, ... in order.
    static void comboItems (juce::ComboBox& combo, const char* id, std::initializer_list<const char*> texts,
                            juce::Rectangle<int> bounds);

    // A coefficient box: "0.2倍" to "5.0倍" in steps of 0.2 (ids 1 to 25), the first chosen.
    static void coefficientCombo (juce::ComboBox& combo, const juce::String& id, juce::Rectangle<int> bounds);

    // Custom effect key n (from 1): "自定义n", 114 x 46, the n-th of a row from x 20, 136 apart.
    static void customKey (juce::TextButton& key, int n, const juce::String& id, juce::LookAndFeel& look, int y);

    // The tab images: "hdbt\\2.jpg" normal, 4 on, 3 mouse over, 1 disabled.
    static void loadTabImages (ToggleLook& look);

    // The switch images of the hardware pages: "switch68\\2.png" normal, 4 on, 3 mouse over, 1 disabled.
    static void loadSwitchImages (ToggleLook& look);
};
