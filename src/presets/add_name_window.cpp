// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/add_name_window.h"

add_name_window::add_name_window (add_name::NameBuffer& buffer)
    // Put on the desktop when it runs (Dialogs::runModal), so it can be made without a display.
    : juce::DialogWindow ({}, juce::Colours::white, true, false),
      content (new add_name (buffer,
                             [this] (const juce::String& name)
                             {
                                 resultName = name;
                                 exitModalState (1);
                             }))
{
    setUsingNativeTitleBar (false);
    setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);
    setContentOwned (content, true);
}

void add_name_window::closeButtonPressed()
{
    exitModalState (1);
}
