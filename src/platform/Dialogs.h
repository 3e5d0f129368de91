// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Every message box, confirmation, file chooser, modal window and menu of the panel goes through
// here, so tests can see what was shown and choose the answer.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A notice that nothing waits for.
    virtual void showMessageAsync (juce::MessageBoxIconType icon, const juce::String& title,
                                   const juce::String& text) = 0;

    // A notice that returns when the user has closed it.
    virtual void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) = 0;

    // An OK/cancel question; true when the user chose OK.
    virtual bool confirm (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) = 0;

    // The same question with its own texts on the two buttons.
    virtual bool confirmWithButtons (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                                     const juce::String& /*okText*/, const juce::String& /*cancelText*/)
    {
        return confirm (icon, title, text);
    }

    // A question with three answers: 1 for the first button, 2 for the second, 0 for the
    // third or when the box was closed without an answer.
    virtual int askThreeWay (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                             const juce::String& firstText, const juce::String& secondText,
                             const juce::String& thirdText) = 0;

    // A file to open, or an empty File when the user cancelled.
    virtual juce::File chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                         const juce::String& patterns) = 0;

    // Runs a modal window until it closes and returns its modal result; a window that is not
    // on the desktop yet is put there first.
    virtual int runModal (juce::DialogWindow& window) = 0;

    // Shows a pop-up menu and waits for the choice: the chosen item's id, 0 when dismissed.
    virtual int showMenu (juce::PopupMenu& menu) = 0;

    // The program-wide instance; the framework's own dialogs unless a test installed others.
    static Dialogs& get();

    // Installs another implementation and returns the previous one.
    static std::unique_ptr<Dialogs> install (std::unique_ptr<Dialogs> dialogs);
};
