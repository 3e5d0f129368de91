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

#include <array>
#include <vector>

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

    // A whole card block as the simulator holds it.
    std::vector<uint8_t> cardBlock (const char* family, const char* block)
    {
        const auto hex = state()["cards"][family][block].toString();
        std::vector<uint8_t> bytes;
        for (int i = 0; i + 1 < hex.length(); i += 2)
            bytes.push_back (static_cast<uint8_t> (hex.substring (i, i + 2).getHexValue32()));
        return bytes;
    }

    // True when the page's copy of a block is the card's.
    template <size_t N> bool pageHolds (const std::array<uint8_t, N>& copy, const char* family, const char* block)
    {
        return std::vector<uint8_t> (copy.begin(), copy.end()) == cardBlock (family, block);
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
        // The card's blocks follow its present report: the page has them once its copies are
        // the card's.
        auto& page = panel->getPage<TamselHardware>();
        ASSERT_TRUE (waitFor (
            [&]
            {
                return panel->getShownPage() == &page && pageHolds (page.getUiParams().bytes(), "tamsel", "ui") &&
                       pageHolds (page.getUserParams().bytes(), "tamsel", "user");
            }));
    }

    ScopedRecordingDialogs dialogs;
    std::unique_ptr<MainContentComponent> main;
    HardwarePanel* panel = nullptr;
};
