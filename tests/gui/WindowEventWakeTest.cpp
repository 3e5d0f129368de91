// SPDX-License-Identifier: GPL-3.0-or-later
// A click that an X call outside the framework's event handler has read into Xlib's queue
// (as a paint or a closing window does) reaches the window without any later event.
#include <gtest/gtest.h>

// Xlib's macros come after the test framework's headers, whose names they would replace.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/WindowEventWake.h"
#include "support/MessagePump.h"
#include "support/XvfbDisplay.h"

namespace
{
struct ClickTarget : juce::Component
{
    int presses = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkblue); }
};

bool succeeds (const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start (command, 0) && process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
}

int queuedInXlib()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto& x = *juce::X11Symbols::getInstance();
    // What a round trip made outside the event handler does: it reads what has arrived.
    x.xSync (display, False);
    return x.xEventsQueued (display, QueuedAlready);
}
} // namespace

TEST (WindowEventWake, AClickReadIntoXlibsQueueOutsideTheEventHandlerReachesTheWindow)
{
    const WindowEventWake wake;
    ClickTarget target;
    target.setBounds (100, 100, 200, 100);
    target.addToDesktop (0);
    target.setVisible (true);
    const auto window = juce::String (
        static_cast<juce::uint64> (reinterpret_cast<juce::pointer_sized_uint> (target.getPeer()->getNativeHandle())));
    ASSERT_TRUE (MessagePump::runUntil (
        [&] {
            return XvfbDisplay::run ({"xwininfo", "-id", window}).contains ("IsViewable");
        }));
    // Whatever mapping and painting sent is handled before the click.
    MessagePump::flush (300);

    // The message thread does not run while xdotool clicks: the press and release wait in
    // the connection, and the round trip then moves them into Xlib's queue.
    ASSERT_TRUE (succeeds ({"xdotool", "mousemove", "--window", window, "50", "50", "click", "1"}));
    ASSERT_GT (queuedInXlib(), 0) << "the click waits in Xlib's queue";

    EXPECT_TRUE (MessagePump::runUntil ([&] { return target.presses > 0; }, 3000))
        << "the click reaches the window with no later event";
    target.removeFromDesktop();
}
