// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "replace/ReplacementList.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The sound-effect replacement window of one custom effect key: a modal window with only a
// close button, which refuses to close while the card loads an effect. The card's progress
// reaches it as "hard_have_new_process" messages from the page that opened it.
class ReplacementWindow : public juce::DialogWindow, public juce::MessageListener
{
public:
    ReplacementWindow (int slot, const juce::String& modelKey, HidCtrlLibrary library,
                       std::unique_ptr<PreviewPlayer> player, int stallLimitMs = ReplacementList::defaultStallLimitMs);

    void closeButtonPressed() override;
    void handleMessage (const juce::Message& message) override;

    ReplacementList& getContent() { return *content; }

    // The opener's card went away: an upload under way has failed.
    void cardLeft();

    // Opens the window for a key of the opener's card and returns when it has closed. Its
    // top-left corner lies at (200, -220) from the first custom effect button's position on
    // the screen. openWindow points to the window while it is open, and forgets it by
    // itself when the window goes, so the opener can forward the card's progress to it.
    static int open (int slot, const juce::String& modelKey, juce::Point<int> firstCustomButtonOnScreen,
                     const HidCtrlLibrary& library, juce::Component::SafePointer<ReplacementWindow>& openWindow);

    static constexpr juce::Point<int> offsetFromFirstButton{200, -220};

private:
    ReplacementList* content; // owned by the window

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReplacementWindow)
};
