// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/GraphEditorPanel.h"

GraphEditorPanel::GraphEditorPanel (DriverChannel& c) : channel (c)
{
    juce::ignoreUnused (channel);
}
