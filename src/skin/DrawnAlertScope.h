// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The card pages want their message boxes drawn by the framework, not by the system: the
// default look's native-alert setting is off while one of these lives and on again after.
class DrawnAlertScope
{
public:
    DrawnAlertScope() { juce::LookAndFeel::getDefaultLookAndFeel().setUsingNativeAlertWindows (false); }
    ~DrawnAlertScope() { juce::LookAndFeel::getDefaultLookAndFeel().setUsingNativeAlertWindows (true); }

    DrawnAlertScope (const DrawnAlertScope&) = delete;
    DrawnAlertScope& operator= (const DrawnAlertScope&) = delete;
};
