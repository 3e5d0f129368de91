// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverChannel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The sound-routing page. Its graph is not built yet: for now it is an empty page that lets
// the background of the main content show through.
class GraphEditorPanel : public juce::Component
{
public:
    explicit GraphEditorPanel (DriverChannel& channel);

private:
    DriverChannel& channel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphEditorPanel)
};
