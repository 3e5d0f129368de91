// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_events/juce_events.h>

// Keeps the windowing system's input from waiting unhandled. On X11 the framework handles
// events only when its connection's socket has data; an X call made elsewhere on the
// message thread (a paint, a window closing, a focus question) reads whatever input has
// arrived into Xlib's queue, where a click then waits until some later event arrives. A
// person sees a click that does nothing until the mouse moves. Xlib tells us each event it
// reads; afterwards, on the message thread, input found still waiting is handed to the
// framework's handler by sending the panel's window an event of no meaning, whose arrival
// wakes the handler. Nothing runs while no event arrives.
// Windows' message loop takes input from the system's queue itself: nothing waits there.
// One exists at a time.
class WindowEventWake : private juce::AsyncUpdater
{
public:
    WindowEventWake();
    ~WindowEventWake() override;

    // Called by the windowing system's reader for each event it reads, on any thread.
    void eventRead();

private:
    void handleAsyncUpdate() override;

    unsigned long wakeAtom = 0;
};
