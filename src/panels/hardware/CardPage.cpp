// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/CardPage.h"

#include "device/HidCallbackRegistry.h"
#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "panels/PanelHost.h"
#include "panels/hardware/HardwarePanel.h"
#include "platform/DebugLog.h"
#include "platform/Dialogs.h"
#include "platform/Utf8.h"
#include "skin/DrawnAlertScope.h"

CardPage::CardPage (CardModel model, HidCtrlLibrary lib) : family (CardFamilies::of (model)), library (lib) {}

// By now the derived part of the page is gone, and an event could reach only the handlers of this
// class. That is why Bound withdraws the page earlier, in its own destructor.
CardPage::~CardPage()
{
    // Pages made by create() are withdrawn already; this is for any other way of making one.
    unbind();
}

void CardPage::bind()
{
    // Registered before init() so that an event the library raises from then on already finds its
    // page.
    HidCallbackRegistry::registerPage (family.model, *this);
    // Set before init() and whatever its outcome: isBound() tells that the page is registered, not
    // that the library works.
    bound = true;
    library.init (HidCallbackRegistry::callbackFor (family.model));
}

void CardPage::unbind()
{
    // Runs twice for a page made by create() or createUnbound(), and also for one that was never
    // registered, so withdraw() has to accept a page it does not hold.
    HidCallbackRegistry::withdraw (family.model, *this);
    bound = false;
}

void CardPage::handleMessage (const juce::Message& message)
{
    // A listener can be posted any kind of message, so the class is checked before the text. The
    // message's type number carries the event code.
    const auto* event = dynamic_cast<const PanelMessage*> (&message);
    if (event == nullptr || event->getText() != Sentinel::hidCallback)
        return;
    DebugLog::write (juce::String::formatted ("cmd_int(%d)", event->getType()));
    handleCardEvent (event->getType());
}

void CardPage::handleCardEvent (int code)
{
    // A code without a case is dropped. The two change codes share one handler, so a page that
    // must tell them apart has to override this method.
    switch (code)
    {
        case HidEvent::gone:
            return cardGone();
        case HidEvent::present:
            return cardPresent();
        case HidEvent::uiReady:
            return uiReady();
        case HidEvent::uiChanged:
        case HidEvent::uiChangedByKey:
            return uiChanged();
        case HidEvent::progress:
            return progressReported();
        case HidEvent::updateFound:
            return updateFound();
        case HidEvent::timedOut:
            return exchangeTimedOut();
        case HidEvent::userReady:
            return userReady();
        case HidEvent::recordReady:
            return recordReady();
        default:
            return;
    }
}

void CardPage::exchangeTimedOut()
{
    // A named local, so the scope still exists during the call below; an unnamed temporary would
    // end before it.
    DrawnAlertScope drawn;
    Dialogs::get().showMessageAsync (juce::MessageBoxIconType::InfoIcon, utf8 ("提示"),
                                     utf8 ("HID两次通信超时，请将声卡与电脑断开连接，然后再连接上（USB线拔插一下）"));
}

void CardPage::reportCard (int present, const juce::String& description) const
{
    // Without a main window the report is dropped, not kept for later.
    if (auto* host = PanelHost::getInstance())
        host->postCardReport (present, description);
}

void CardPage::reportToContainer (const juce::String& report) const
{
    if (auto* container = HardwarePanel::getInstance())
        container->setDeviceMode (report, utf8 (family.modeKey));
}
