// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverClient.h"
#include "device/DriverStatus.h"
#include "skin/ButtonLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The bar under the page buttons: the driver's sample rate, ASIO buffer size, latency and
// ducking switch, each sent to the driver as soon as it is chosen, and the ASIO reset. A
// choice still waiting to be sent is replaced by a newer one of the same box.
class RatePanel : public juce::Component, public juce::ComboBox::Listener, public juce::Button::Listener
{
public:
    static constexpr size_t maxRates = 20;
    static constexpr size_t rateListReplyWords = 32; // the 128-byte reply
    // Drivers before this version do not know the ducking switch.
    static constexpr int firstVersionWithDucking = 108;
    static constexpr std::array<int, 5> bufferSizes{32, 64, 128, 256, 512};

    explicit RatePanel (DriverRequests* requests);
    ~RatePanel() override;

    // Re-reads the driver's rate list and its current rate, buffer, latency and ducking; a
    // box the user changed after the read was asked for keeps the user's choice. The first
    // reply after construction also sends the values it selected, once.
    void refresh();

    // Runs after a ducking choice was sent: the driver page's ducking controls follow it.
    std::function<void()> onDuckingChanged;

    // The ducking box set as a choice in it would set it, for a request from outside:
    // `sent` hears on the message thread whether the driver took the switch (it is not
    // called when a newer choice replaced this one before it was sent).
    void chooseDucking (bool on, std::function<void (bool taken)> sent);
    // The driver knows the ducking switch and the box takes choices.
    bool offersDucking() const { return duckingBox.isEnabled() && isEnabled(); }

    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;

    // The non-zero rates of a rate-list reply in order: at most maxRates, and never read
    // past the reply, whatever count it claims.
    static std::vector<int32_t> ratesFromReply (const DriverChannel::ParamBlock& reply);

private:
    struct Reading
    {
        std::optional<DriverChannel::ParamBlock> rateList;
        std::optional<DriverStatus> status;
    };
    enum Box : size_t
    {
        rate,
        buffer,
        latency,
        ducking,
        boxCount
    };

    void buildControls();
    void show (const Reading& reading, const std::array<unsigned, boxCount>& asked);
    void showRateList (const DriverChannel::ParamBlock& reply, bool keepChoice);
    void selectFromStatus (const DriverStatus& status, const std::array<bool, boxCount>& keep);
    void send (juce::ComboBox* box);
    void sendRate();
    // `taken` (may be empty) hears whether the driver took the value.
    void sendSet (uint32_t item, uint32_t value, std::function<void (bool)> taken = {});
    void askAsioReset();

    std::array<int32_t, maxRates> rateTable{};
    ButtonLook resetLook;
    DriverClient client;
    std::array<unsigned, boxCount> moves{}; // the user's choices of each box so far
    bool startUpSent = false;
    std::array<juce::Label, 4> captions;
    juce::ComboBox rateBox, bufferBox, latencyBox, duckingBox;
    juce::TextButton resetButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RatePanel)
};
