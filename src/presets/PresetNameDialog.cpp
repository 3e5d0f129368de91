// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetNameDialog.h"

// Runs the naming content in a modal window and turns its callbacks into a result. Confirming
// stores the name before ending the modal state; closing ends it with the same code 1 but leaves
// the name empty, so the name, not the code, tells the two apart.
PresetNameDialog::PresetNameDialog (PresetNameEditor::NameBuffer& buffer)
    // Put on the desktop when it runs (Dialogs::runModal), so it can be made without a display.
    : juce::DialogWindow ({}, juce::Colours::white, true, false), content (new PresetNameEditor (
                                                                      buffer,
                                                                      [this] (const juce::String& name)
                                                                      {
                                                                          resultName = name;
                                                                          exitModalState (1);
                                                                      },
                                                                      [this] { closeButtonPressed(); }))
{
    setUsingNativeTitleBar (false);
    setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);
    setContentOwned (content, true);
}

void PresetNameDialog::closeButtonPressed()
{
    exitModalState (1);
}

void PresetNameDialog::withdraw()
{
    // Emptied first, so that a caller reading the result after the dialog ends finds no name; code
    // 0 and the flag set this end apart from a close.
    resultName.clear();
    withdrawn = true;
    exitModalState (0);
}
