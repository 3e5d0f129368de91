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

DuckingSoftPanel::DuckingSoftPanel (DriverRequests* requests, const DuckingSliders::SliderFactory& makeSlider)
    : ducking (requests, makeSlider, captionHeight)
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

std::unique_ptr<DuckingSoftPanel> DuckingSoftPanel::makeMarrowSoftPanel (DriverRequests* requests)
{
    return std::make_unique<DuckingSoftPanel> (requests, makeSlider);
}

std::unique_ptr<DuckingSoftPanel> DuckingSoftPanel::makeKorvoSoftPanel (DriverRequests* requests)
{
    return std::make_unique<DuckingSoftPanel> (requests, makeSlider);
}

std::unique_ptr<DuckingSoftPanel> DuckingSoftPanel::makeOtherSoftPanel (DriverRequests* requests)
{
    return std::make_unique<DuckingSoftPanel> (requests, makeSlider);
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
