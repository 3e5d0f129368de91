// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"
#include "platform/Utf8.h"
#include "skin/DrawnAlertScope.h"

// A card page's notice: a box titled "提示" drawn by the framework, that nothing waits for.
inline void showPageNotice (const juce::String& text,
                            juce::MessageBoxIconType icon = juce::MessageBoxIconType::InfoIcon)
{
    DrawnAlertScope drawn;
    Dialogs::get().showMessageAsync (icon, utf8 ("提示"), text);
}
