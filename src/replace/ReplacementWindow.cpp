// SPDX-License-Identifier: GPL-3.0-or-later
#include "replace/ReplacementWindow.h"

#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "platform/Dialogs.h"
#include "platform/Utf8.h"
#include "replace/Mp3Library.h"

// Shows the replacement list in a modal dialog, keeps the dialog open during an upload and passes
// progress on to the list. open() builds the window on the stack, publishes it through the
// caller's pointer and then runs it modally; meanwhile, posted progress messages arrive in
// handleMessage(), which hands their values to showProgress(). cardLeft() sends a failure value
// down the same path, which clears the busy state so that closing works again.
ReplacementWindow::ReplacementWindow (int slot, const juce::String& modelKey, HidCtrlLibrary library,
                                      std::unique_ptr<PreviewPlayer> player, int stallLimitMs)
    : juce::DialogWindow (utf8 ("特效替换"), juce::Colour (0xFFFFFFFF), false, true),
      content (new ReplacementList (slot, modelKey, library, std::move (player), stallLimitMs))
{
    setUsingNativeTitleBar (false);
    setResizable (false, false);
    setContentOwned (content, true);
}

void ReplacementWindow::closeButtonPressed()
{
    if (content->isBusy())
    {
        Dialogs::get().showMessageAsync (juce::MessageBoxIconType::InfoIcon, utf8 ("提示"),
                                         utf8 ("正在替换特效，请勿操作，请勿关闭！"));
        return;
    }
    PanelMessage::post (*content, 0, Sentinel::stopPlay);
    exitModalState (1);
}

void ReplacementWindow::cardLeft()
{
    // A card that leaves during an upload never reports its end; the window would refuse
    // to close for good, so it hears of the failure.
    if (!content->isBusy())
        return;
    // Posted instead of calling showProgress() directly, so the failure is handled after progress
    // messages already in the queue. postMessage() takes ownership of the object.
    auto* failed = new PanelMessage();
    failed->setText (Sentinel::progressMessage);
    failed->setValue (UpgradeStatus::failed);
    postMessage (failed);
}

void ReplacementWindow::handleMessage (const juce::Message& message)
{
    const auto* msg = dynamic_cast<const PanelMessage*> (&message);
    if (msg != nullptr && msg->getText() == Sentinel::progressMessage)
        content->showProgress (msg->getValue());
}

int ReplacementWindow::open (int slot, const juce::String& modelKey, juce::Point<int> firstCustomButtonOnScreen,
                             const HidCtrlLibrary& library, juce::Component::SafePointer<ReplacementWindow>& openWindow)
{
    ReplacementWindow window (slot, modelKey, library, Mp3Library::open());
    window.setTopLeftPosition (firstCustomButtonOnScreen + offsetFromFirstButton);
    openWindow = &window;
    return Dialogs::get().runModal (window);
}
