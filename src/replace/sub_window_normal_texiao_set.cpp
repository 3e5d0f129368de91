// SPDX-License-Identifier: GPL-3.0-or-later
#include "replace/sub_window_normal_texiao_set.h"

#include "device/MessageCodes.h"
#include "device/MyMsg.h"
#include "platform/Dialogs.h"
#include "platform/Utf8.h"
#include "replace/Mp3Library.h"

// Hosts the effect content in a modal dialog that refuses to close while that content is busy.
// Progress arrives as posted MyMsg objects, and handleMessage() passes their values to the
// content's showProgress(). When the card goes away, cardLeft() posts a failure value along the
// same route.
sub_window_normal_texiao_set::sub_window_normal_texiao_set (int slot, const juce::String& modelKey,
                                                            HidCtrlLibrary library,
                                                            std::unique_ptr<PreviewPlayer> player)
    : juce::DialogWindow (utf8 ("特效替换"), juce::Colour (0xFFFFFFFF), false, true),
      content (new brivel_normal_texiao_set (slot, modelKey, library, std::move (player)))
{
    setUsingNativeTitleBar (false);
    setResizable (false, false);
    setContentOwned (content, true);
}

void sub_window_normal_texiao_set::closeButtonPressed()
{
    if (content->isBusy())
    {
        Dialogs::get().showMessageAsync (juce::MessageBoxIconType::InfoIcon, utf8 ("提示"),
                                         utf8 ("正在替换特效，请勿操作，请勿关闭！"));
        return;
    }
    MyMsg::post (*content, 0, Sentinel::stopPlay);
    exitModalState (1);
}

void sub_window_normal_texiao_set::cardLeft()
{
    // A card that leaves during an upload never reports its end; the window would refuse
    // to close for good, so it hears of the failure.
    if (!content->isBusy())
        return;
    // Goes through the queue, so that progress posted earlier is handled first and cannot follow
    // the failure. postMessage() takes ownership of the object.
    auto* failed = new MyMsg();
    failed->setText (Sentinel::progressMessage);
    failed->setValue (UpgradeStatus::failed);
    postMessage (failed);
}

void sub_window_normal_texiao_set::handleMessage (const juce::Message& message)
{
    const auto* msg = dynamic_cast<const MyMsg*> (&message);
    // The cast yields null for a message of another class; such messages, and a MyMsg with another
    // text, are ignored.
    if (msg != nullptr && msg->getText() == Sentinel::progressMessage)
        content->showProgress (msg->getValue());
}

int sub_window_normal_texiao_set::open (int slot, const juce::String& modelKey,
                                        juce::Point<int> firstCustomButtonOnScreen, const HidCtrlLibrary& library,
                                        juce::Component::SafePointer<sub_window_normal_texiao_set>& openWindow)
{
    sub_window_normal_texiao_set window (slot, modelKey, library, Mp3Library::open());
    window.setTopLeftPosition (firstCustomButtonOnScreen + offsetFromFirstButton);
    // Has to be set before runModal(), which returns only once the window has closed: the opener
    // needs the pointer in the meantime to forward progress.
    openWindow = &window;
    return Dialogs::get().runModal (window);
}
