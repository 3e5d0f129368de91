// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's X11 declarations come with its GUI module only when asked for first.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/WindowEventWake.h"

namespace
{
constexpr int checkIntervalMs = 50;
}

WindowEventWake::WindowEventWake()
{
    startTimer (checkIntervalMs);
}

WindowEventWake::~WindowEventWake()
{
    stopTimer();
}

void WindowEventWake::timerCallback()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr || juce::ComponentPeer::getNumPeers() == 0)
        return;
    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Timer callbacks run outside the framework's event handler: anything queued now waits.
    if (x.xEventsQueued (display, QueuedAlready) == 0)
        return;
    if (wakeAtom == 0)
        wakeAtom = x.xInternAtom (display, "SORELL_INPUT_WAKE", False);
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = (::Window)juce::ComponentPeer::getPeer (0)->getNativeHandle();
    wake.xclient.message_type = wakeAtom;
    wake.xclient.format = 32;
    x.xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x.xFlush (display);
}
