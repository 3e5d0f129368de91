// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverChannel.h"
#include "device/DriverStatus.h"
#include "skin/ButtonLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The bar under the page buttons: the driver's sample rate, ASIO buffer size, latency and
// ducking switch, each sent to the driver as soon as it is chosen, and the ASIO reset.
class RatePanel : public juce::Component, public juce::ComboBox::Listener, public juce::Button::Listener
{
public:
    static constexpr size_t maxRates = 20;
    static constexpr size_t rateListReplyWords = 32; // the 128-byte reply
    // Drivers before this version do not know the ducking switch.
    static constexpr int firstVersionWithDucking = 108;
    static constexpr std::array<int, 5> bufferSizes{32, 64, 128, 256, 512};

    explicit RatePanel (DriverChannel* channel);
    ~RatePanel() override;

    // Re-reads the driver's rate list and its current rate, buffer, latency and ducking.
    void refresh();

    // Runs after a ducking choice was sent: the driver page's ducking controls follow it.
    std::function<void()> onDuckingChanged;

    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;

    // The non-zero rates of a rate-list reply in order: at most maxRates, and never read
    // past the reply, whatever count it claims.
    static std::vector<int32_t> ratesFromReply (const DriverChannel::ParamBlock& reply);

private:
    void buildControls();
    void readRateList();
    void selectFromStatus (const DriverStatus& status);
    void sendRate();
    void askAsioReset();

    std::array<int32_t, maxRates> rateTable{};
    ButtonLook resetLook;
    DriverChannel* const channel;
    std::array<juce::Label, 4> captions;
    juce::ComboBox rateBox, bufferBox, latencyBox, duckingBox;
    juce::TextButton resetButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RatePanel)
};
