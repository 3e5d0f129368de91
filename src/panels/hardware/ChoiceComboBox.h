// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A combo box that reports every choice the user makes in its list, the item it already
// shows included: the framework's box reports only a change, so an item that is on show
// could never be chosen again.
class ChoiceComboBox : public juce::ComboBox
{
public:
    // Called with the item id after the box shows the chosen item; no change notification
    // is sent for a choice made in the list.
    std::function<void (int)> onChosen;

    void showPopup() override;

    // What a choice of item `id` in the opened list does.
    void chooseFromList (int id);

private:
    juce::Label* textLabel() const;
};
