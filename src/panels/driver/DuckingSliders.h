// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverClient.h"
#include "device/DriverStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The ducking controls every driver sub-page carries: speed, threshold and depth, each a
// caption and a bar slider captioned "当前设置". The page places them and listens.
class DuckingSliders
{
public:
    // The driver keeps the ducking parameters only from this version on.
    static constexpr int firstVersionWithParameters = 118;
    static constexpr int maxValue = 100;

    struct Row
    {
        juce::Label caption;
        std::unique_ptr<juce::Slider> slider;
    };

    DuckingSliders (DriverRequests* requests, float captionHeight);

    // Adds the captions and sliders to the page; the page hears every slider move.
    void attach (juce::Component& page, juce::Slider::Listener& listener);

    // Rows in the order speed, threshold, depth.
    std::array<Row, 3>& rows() { return controls; }
    juce::Slider& speed() { return *controls[0].slider; }
    juce::Slider& threshold() { return *controls[1].slider; }
    juce::Slider& depth() { return *controls[2].slider; }

    bool owns (const juce::Slider* slider) const;

    // Sends speed, depth and threshold (in that order) to the driver; a send still queued
    // is replaced. A refused send brings the driver's values back to the sliders.
    void send();

    // Reads the driver's status and, from a driver that keeps them, takes its ducking
    // switch and parameters without notifying the page. A reply asked for before the
    // user's last move takes the switch only: it never moves a slider the user moved since.
    void refresh();
    void apply (const DriverStatus& status);

private:
    void applySwitch (const DriverStatus& status);

    DriverClient client;
    const std::string refreshKey;
    std::array<Row, 3> controls;
    unsigned moves = 0; // the user's slider moves so far
};
