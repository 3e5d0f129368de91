// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/PresetNameEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The modal window that names a preset before it is stored: an untitled window with only a
// close button around the naming content. Its result is the confirmed name, or an empty
// text when the window was closed.
class PresetNameDialog : public juce::DialogWindow
{
public:
    explicit PresetNameDialog (PresetNameEditor::NameBuffer& buffer);

    void closeButtonPressed() override;

    // The card the name was for went away: the dialog ends with no name.
    void withdraw();
    bool wasWithdrawn() const { return withdrawn; }

    const juce::String& getResultName() const { return resultName; }
    PresetNameEditor& getContent() { return *content; }

private:
    juce::String resultName;
    bool withdrawn = false;
    PresetNameEditor* content; // owned by the window

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameDialog)
};
