// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's X11 declarations come with its GUI module only when asked for first.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/WindowEventWake.h"

#include <array>
#include <atomic>
#include <dlfcn.h>

#include <X11/Xproto.h>

namespace
{
using WireToEvent = Bool (*) (Display*, XEvent*, xEvent*);
using SetWireToEvent = WireToEvent (*) (Display*, int, WireToEvent);

std::atomic<WindowEventWake*> activeWake{nullptr};
// Xlib's own converters, one per core event type, called first by ours.
std::array<WireToEvent, LASTEvent> xlibConverters{};
// KeyPress, the first core event type; the framework hides Xlib's name for it.
constexpr int firstEventType = 2;

Bool convertAndTell (Display* display, XEvent* event, xEvent* wire)
{
    const auto type = wire->u.u.type & 0x7f;
    const auto converted = xlibConverters[static_cast<size_t> (type)](display, event, wire);
    if (auto* wake = activeWake.load())
        wake->eventRead();
    return converted;
}

// The framework loads Xlib itself; the hook is taken from the copy it loaded.
SetWireToEvent setWireToEventOfLoadedXlib()
{
    auto* xlib = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr)
        return nullptr;
    auto* set = reinterpret_cast<SetWireToEvent> (::dlsym (xlib, "XESetWireToEvent"));
    ::dlclose (xlib);
    return set;
}

Display* panelDisplay()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}
} // namespace

WindowEventWake::WindowEventWake()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto set = setWireToEventOfLoadedXlib();
    if (display == nullptr || set == nullptr)
        return;
    activeWake = this;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    for (int type = firstEventType; type < LASTEvent; ++type)
        xlibConverters[static_cast<size_t> (type)] = set (display, type, convertAndTell);
}

WindowEventWake::~WindowEventWake()
{
    auto* display = panelDisplay();
    auto set = setWireToEventOfLoadedXlib();
    if (activeWake != this)
        return;
    if (display != nullptr && set != nullptr)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        for (int type = firstEventType; type < LASTEvent; ++type)
            set (display, type, xlibConverters[static_cast<size_t> (type)]);
    }
    activeWake = nullptr;
    cancelPendingUpdate();
}

void WindowEventWake::eventRead()
{
    triggerAsyncUpdate();
}

void WindowEventWake::handleAsyncUpdate()
{
    auto* display = panelDisplay();
    if (display == nullptr || juce::ComponentPeer::getNumPeers() == 0)
        return;
    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Messages run outside the framework's event handler: anything queued now waits.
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
