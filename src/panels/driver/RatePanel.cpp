// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/RatePanel.h"

RatePanel::RatePanel (DriverChannel* c) : channel (c)
{
    refresh();
}

void RatePanel::refresh()
{
    juce::ignoreUnused (channel);
}
