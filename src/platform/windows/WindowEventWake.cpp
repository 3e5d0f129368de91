// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowEventWake.h"

// Windows' message loop takes input from the system's queue itself: there is nothing to wake.
WindowEventWake::WindowEventWake() = default;

WindowEventWake::~WindowEventWake() = default;

void WindowEventWake::eventRead() {}

void WindowEventWake::handleAsyncUpdate() {}
