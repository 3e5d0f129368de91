// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/JuceDialogs.h"

namespace
{
// Shows the panel's dialogs with JUCE's own windows, reached through one replaceable program-wide
// instance. The slot here is filled at first use, and get() and install() both work on it. Apart
// from the asynchronous notice, the calls run a modal loop and return only once the user has
// answered, so other events are handled in the meantime and the caller's state may change.
std::unique_ptr<Dialogs>& installed()
{
    static std::unique_ptr<Dialogs> dialogs = std::make_unique<JuceDialogs>();
    return dialogs;
}
} // namespace

Dialogs& Dialogs::get()
{
    return *installed();
}

// Ownership moves both ways: the caller receives the old instance and can put it back later. A
// null argument would leave get() nothing to dereference.
std::unique_ptr<Dialogs> Dialogs::install (std::unique_ptr<Dialogs> dialogs)
{
    auto previous = std::move (installed());
    installed() = std::move (dialogs);
    return previous;
}

void JuceDialogs::showMessageAsync (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (icon, title, text);
}

void JuceDialogs::showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBox (icon, title, text);
}

bool JuceDialogs::confirm (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    return juce::AlertWindow::showOkCancelBox (icon, title, text);
}

bool JuceDialogs::confirmWithButtons (juce::MessageBoxIconType icon, const juce::String& title,
                                      const juce::String& text, const juce::String& okText,
                                      const juce::String& cancelText)
{
    return juce::AlertWindow::showOkCancelBox (icon, title, text, okText, cancelText);
}

int JuceDialogs::askThreeWay (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                              const juce::String& firstText, const juce::String& secondText,
                              const juce::String& thirdText)
{
    // The two nulls are the associated component and the callback. Without a callback the box runs
    // modally and its result is the answer: 1, 2 or 0.
    return juce::AlertWindow::showYesNoCancelBox (icon, title, text, firstText, secondText, thirdText, nullptr,
                                                  nullptr);
}

juce::File JuceDialogs::chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                          const juce::String& patterns)
{
    // The last argument, false, selects JUCE's own file browser instead of the system's native
    // one.
    juce::FileChooser chooser (title, initial, patterns, false);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

int JuceDialogs::runModal (juce::DialogWindow& window)
{
    // The modal loop needs a window the user can see and close, so one without a desktop window
    // gets it first.
    if (!window.isOnDesktop())
        window.addToDesktop();
    return window.runModalLoop();
}

int JuceDialogs::showMenu (juce::PopupMenu& menu)
{
    // Blocks until the menu closes; 0 means dismissed, so an item with id 0 could not be told
    // apart from that.
    return menu.show();
}
