// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/DuckingSoftPanel.h"

namespace
{
// Stacks the ducking rows in a column and forwards slider moves to the driver; the page is its own
// listener, and its owner calls refresh to load values.
constexpr float captionHeight = 16.0f;
} // namespace

DuckingSoftPanel::DuckingSoftPanel (DriverRequests* requests) : ducking (requests, captionHeight)
{
    ducking.attach (*this, *this);
    int y = 30;
    for (auto& row : ducking.rows())
    {
        row.caption.setBounds (44, y, 80, 24);
        row.slider->setBounds (124, y, 160, 24);
        // Rows start at y 30, 74 and 118.
        y += 24 + 20;
    }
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
