// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/PanelMessage.h"

// Fills a fresh message and hands it to the receiver's queue, which owns it from then on.
void PanelMessage::post (juce::MessageListener& receiver, int32_t type, const juce::String& text, int32_t value)
{
    auto* message = new PanelMessage();
    message->setType (type);
    message->setText (text);
    message->setValue (value);
    receiver.postMessage (message);
}
