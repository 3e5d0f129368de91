// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/PlaceholderCardPage.h"

#include "device/HidCallbackRegistry.h"
#include "device/MyMsg.h"
#include "platform/DebugLog.h"

// Registers the page for its model, gives the library that model's callback, and withdraws the
// page on destruction. Registration precedes init(), so an event raised during it already has a
// receiver. Of the messages that arrive, only "hid_callback" ones are logged.
PlaceholderCardPage::PlaceholderCardPage (CardModel cardModel, HidCtrlLibrary lib) : model (cardModel), library (lib)
{
    HidCallbackRegistry::registerPage (model, *this);
    library.init (HidCallbackRegistry::callbackFor (model));
}

PlaceholderCardPage::~PlaceholderCardPage()
{
    HidCallbackRegistry::withdraw (model, *this);
}

void PlaceholderCardPage::handleMessage (const juce::Message& message)
{
    const auto* event = dynamic_cast<const MyMsg*> (&message);
    if (event != nullptr && event->getText() == "hid_callback")
        DebugLog::write (juce::String::formatted ("cmd_int(%d)", event->getType()));
}
