// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/DuckingSliders.h"

#include "panels/driver/DriverParam.h"
#include "platform/Utf8.h"
#include "skin/PrefixSlider.h"

namespace
{
// Builds three caption and slider rows and keeps them in step with the driver through queued
// requests. send posts all three values at once, and refresh posts a status read whose reply goes
// to apply. Both share a move counter: a reply asked for before the latest move changes only
// whether the sliders are enabled.
const juce::Colour barBackground (0xff142945);
const juce::Colour barFill (0xff579fe8);

// A value above the maximum leaves the slider alone, since setValue would otherwise clamp 150 to
// 100 and show a number the driver never reported.
void setIfInRange (juce::Slider& slider, int value)
{
    if (value <= DuckingSliders::maxValue)
        slider.setValue (value, juce::dontSendNotification);
}
} // namespace

// The object's address makes the refresh key its own, so two live instances never share one.
DuckingSliders::DuckingSliders (DriverRequests* requests, float captionHeight)
    : client (requests), refreshKey ("ducking-refresh-" + std::to_string (reinterpret_cast<uintptr_t> (this)))
{
    const char* const captions[] = {"闪避速度:", "闪避门限:", "闪避深度:"};
    const char* const ids[] = {"speedSlider", "thresholdSlider", "depthSlider"};
    for (size_t i = 0; i < controls.size(); ++i)
    {
        auto& row = controls[i];
        row.caption.setText (utf8 (captions[i]), juce::dontSendNotification);
        row.caption.setFont (juce::Font (captionHeight));
        row.caption.setColour (juce::Label::textColourId, juce::Colours::white);

        row.slider = std::make_unique<PrefixSlider> (PrefixSlider::settingCaption());
        auto& slider = *row.slider;
        slider.setComponentID (ids[i]);
        slider.setSliderStyle (juce::Slider::LinearBar);
        slider.setRange (0.0, maxValue, 1.0);
        slider.setColour (juce::Slider::backgroundColourId, barBackground);
        slider.setColour (juce::Slider::thumbColourId, barFill);
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    }
}

void DuckingSliders::attach (juce::Component& page, juce::Slider::Listener& listener)
{
    for (auto& row : controls)
    {
        page.addAndMakeVisible (row.caption);
        page.addAndMakeVisible (*row.slider);
        row.slider->addListener (&listener);
    }
}

bool DuckingSliders::owns (const juce::Slider* slider) const
{
    for (const auto& row : controls)
        if (row.slider.get() == slider)
            return true;
    return false;
}

void DuckingSliders::send()
{
    // Counted before posting, so replies to earlier refreshes no longer match and can't pull the
    // slider back.
    ++moves;
    const auto value = [] (juce::Slider& slider)
    { return static_cast<uint32_t> (static_cast<int> (slider.getValue())); };
    // Read here and captured as plain numbers, so the request itself never touches a slider.
    const auto speedValue = value (speed()), depthValue = value (depth()), thresholdValue = value (threshold());
    client.post (
        DriverParam::setKey (DriverParam::duckingParameters),
        [this, speedValue, depthValue, thresholdValue] (DriverRequests::Link& link) -> DriverRequests::Delivery
        {
            const int result = link.set (DriverParam::duckingParameters, {speedValue, depthValue, thresholdValue});
            if (result != DriverChannel::failedResult)
                return {};
            // This refresh takes the count as it is then, so the driver's values return unless the
            // user moves a slider again.
            return [this] { refresh(); };
        });
}

void DuckingSliders::refresh()
{
    // If asked is 4 and the user moves once before the reply, moves is 5 and only the switch is
    // applied.
    const auto asked = moves;
    client.post (refreshKey,
                 [this, asked] (DriverRequests::Link& link) -> DriverRequests::Delivery
                 {
                     const auto status = DriverParam::readStatus (link);
                     if (!status)
                         return {};
                     return [this, asked, reply = *status]
                     {
                         if (asked == moves)
                             apply (reply);
                         else
                             applySwitch (reply);
                     };
                 });
}

void DuckingSliders::applySwitch (const DriverStatus& status)
{
    // Version 117 stops here with the sliders' enabled state untouched; 118 goes on.
    if (status.version() < firstVersionWithParameters)
        return;
    for (auto& row : controls)
        row.slider->setEnabled (status.duckingOn());
}

void DuckingSliders::apply (const DriverStatus& status)
{
    if (status.version() < firstVersionWithParameters)
        return;
    applySwitch (status);
    setIfInRange (speed(), status.duckingSpeed());
    setIfInRange (depth(), status.duckingDepth());
    setIfInRange (threshold(), status.duckingThreshold());
}
