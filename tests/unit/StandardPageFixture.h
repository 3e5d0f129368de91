// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/StandardHardwarePage.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "unit/HidCtrlFake.h"

#include <gtest/gtest.h>

#include <memory>

// A Tamsel or Verin page on the fake card library, with the notices it shows recorded; the
// card's events and the clicks reach it through the test's message loop.
template <typename Page> struct StandardPageFixture : ::testing::Test
{
    HidCtrlFake fake;
    ScopedRecordingDialogs dialogs;
    std::unique_ptr<Page> page = CardPage::create<Page> (fake.library());
    StandardPageControls& controls = page->getControls();

    void fire (int8_t code)
    {
        fake.event (code);
        MessagePump::flush (5);
    }

    // A card with its blocks reported the way the library does at plug-in.
    void plug()
    {
        fake.describe ("Tamsel", "1.2.0", "1.0.0");
        fire (2);
        fire (3);
        fire (11);
    }

    void clickNow (juce::Button& button)
    {
        button.triggerClick();
        MessagePump::flush (5);
    }
};
