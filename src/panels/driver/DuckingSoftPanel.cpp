// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/DuckingSoftPanel.h"

#include "skin/PrefixSlider.h"

namespace
{
constexpr float captionHeight = 16.0f;

std::unique_ptr<juce::Slider> makeSlider()
{
    return std::make_unique<PrefixSlider> (juce::String::fromUTF8 ("当前设置"));
}
} // namespace

DuckingSoftPanel::DuckingSoftPanel (DriverChannel* channel, const DuckingSliders::SliderFactory& makeSlider)
    : ducking (channel, makeSlider, captionHeight)
{
    ducking.attach (*this, *this);
    int y = 30;
    for (auto& row : ducking.rows())
    {
        row.caption.setBounds (44, y, 80, 24);
        row.slider->setBounds (124, y, 160, 24);
        y += 24 + 20;
    }
}

std::unique_ptr<DuckingSoftPanel> DuckingSoftPanel::makeMarrowSoftPanel (DriverChannel* channel)
{
    return std::make_unique<DuckingSoftPanel> (channel, makeSlider);
}

std::unique_ptr<DuckingSoftPanel> DuckingSoftPanel::makeKorvoSoftPanel (DriverChannel* channel)
{
    return std::make_unique<DuckingSoftPanel> (channel, makeSlider);
}

std::unique_ptr<DuckingSoftPanel> DuckingSoftPanel::makeOtherSoftPanel (DriverChannel* channel)
{
    return std::make_unique<DuckingSoftPanel> (channel, makeSlider);
}

void DuckingSoftPanel::refresh()
{
    ducking.refresh();
}

void DuckingSoftPanel::sliderValueChanged (juce::Slider* slider)
{
    if (ducking.owns (slider))
        ducking.send();
}
