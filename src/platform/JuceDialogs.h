// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"

// The dialogs the user sees: the framework's alert windows, file chooser, menus and modal loops.
class JuceDialogs : public Dialogs
{
public:
    // Returns while the box is still open, unlike the other calls.
    void showMessageAsync (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override;
    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override;
    bool confirm (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override;
    // Overrides the base version, which would drop both button texts and ask with the standard
    // ones.
    bool confirmWithButtons (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                             const juce::String& okText, const juce::String& cancelText) override;
    // Closing the box gives 0, the same as the third button, so the third text should name the
    // harmless answer.
    int askThreeWay (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                     const juce::String& firstText, const juce::String& secondText,
                     const juce::String& thirdText) override;
    // Several patterns are separated by semicolons, as in "*.wav;*.mp3".
    juce::File chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                 const juce::String& patterns) override;
    // The window stays the caller's; it is not deleted when the loop ends.
    int runModal (juce::DialogWindow& window) override;
    int showMenu (juce::PopupMenu& menu) override;
};
