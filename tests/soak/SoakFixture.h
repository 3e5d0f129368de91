// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole main content against the simulator for a soak: every page built, every device
// library loaded, the driver reached through the real control socket with its requests
// counted. A scenario runs its faults for the budget's time while a PanelUser works the
// pages, then checks that the panel shows what the simulator holds and that its resident
// memory did not run away.

#include "app/MainContentComponent.h"
#include "device/CardFamilies.h"
#include "panels/hardware/HardwarePanel.h"
#include "soak/CountingDriverDevices.h"
#include "soak/SoakBudget.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingSoundSettings.h"
#include "support/SimulatorFixture.h"

#include <cstdint>
#include <memory>
#include <random>

class SoakFixture : public SimulatorFixture
{
public:
    // The family's name in the simulator's commands: "tamsel".
    static juce::String nameOf (const CardFamilyInfo& family);

protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the message loop run for a moment: the worker's news, the cards' events and the
    // routing page's poll are handled here. Also forgets the boxes the pages showed, which
    // would otherwise pile up in the recording for the whole run.
    void pump();

    // Takes the first memory sample once the warm-up is over; call it in the scenario's loop.
    void sampleMemory();

    // Prints the scenario's figures and fails on memory growth that can only be a leak.
    void report (long cycles, const char* cycleName, const juce::String& more = {});

    // The driver is taken down and brought up with a rate the panel has not shown, after
    // which the status row, the rate bar, the driver page and the routing page must show
    // the driver as it is.
    void expectDriverRecovers();

    // With only this card plugged, the hardware page shows the card's page with its blocks
    // and the status line names it.
    void expectCardShown (CardModel model);

    bool waitFor (const std::function<bool()>& condition, int timeoutMs = 10000);
    juce::String labelText (const juce::String& id) const;
    juce::Component& mainChild (const juce::String& id) const;
    bool routingTakesEdits() const;

    // Sleeps on a helper thread in steps, so that the end of a run is never kept waiting.
    static void pause (int ms, const std::atomic<bool>& stop);

    SoakBudget budget;
    std::mt19937 random = budget.generator (0);
    const std::shared_ptr<CountingDriverDevices::Counts> driverCounts =
        std::make_shared<CountingDriverDevices::Counts>();
    ScopedRecordingDialogs dialogs;
    ScopedRecordingSoundSettings soundSettings;
    std::unique_ptr<MainContentComponent> main;
    HardwarePanel* panel = nullptr;

private:
    juce::File settings;
    int64_t warmBytes = 0;
    double warmSeconds = 0.0;
};
