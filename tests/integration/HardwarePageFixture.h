// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole main content with its hardware page against the simulator: the pages load the
// simulator's device libraries, whose threads deliver the card's events.

#include "app/MainContentComponent.h"
#include "panels/hardware/HardwarePanel.h"
#include "panels/hardware/TamselHardware.h"
#include "panels/hardware/VerinHardware.h"
#include "platform/Utf8.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "support/SimulatorFixture.h"

class HardwarePageFixture : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        main = std::make_unique<MainContentComponent>();
        panel = HardwarePanel::getInstance();
        ASSERT_NE (panel, nullptr);
        // The card libraries are loaded after the first frame.
        ASSERT_TRUE (waitFor ([this] { return panel->librariesReady(); }));
    }

    void TearDown() override
    {
        main.reset();
        MessagePump::flush (5);
        SimulatorFixture::TearDown();
    }

    juce::String messageLine() const
    {
        return dynamic_cast<juce::Label&> (*main->findChildWithID ("messageLine")).getText();
    }

    // One byte of a card block as the simulator holds it ("ui" or "user").
    int cardByte (const char* family, const char* block, int index)
    {
        const auto hex = state()["cards"][family][block].toString();
        return hex.substring (index * 2, index * 2 + 2).getHexValue32();
    }

    bool waitFor (const std::function<bool()>& condition, int ms = 5000)
    {
        return MessagePump::runUntil (condition, ms);
    }

    // Waits until the simulator holds the value (sends are synchronous, this only guards
    // against reading a state before a deferred click has run).
    bool waitForCardByte (const char* family, const char* block, int index, int value)
    {
        return waitFor ([&] { return cardByte (family, block, index) == value; });
    }

    void plugTamsel()
    {
        client ("plug", "tamsel", "--model", "Tamsel", "--software", "1.2.0", "--hardware", "1.0.1");
        ASSERT_TRUE (waitFor ([this] { return panel->getShownPage() == &panel->getPage<TamselHardware>(); }));
        // The card's blocks follow the present report.
        MessagePump::flush (30);
    }

    ScopedRecordingDialogs dialogs;
    std::unique_ptr<MainContentComponent> main;
    HardwarePanel* panel = nullptr;
};
