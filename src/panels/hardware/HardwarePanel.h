// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The sound-card settings page: shows the page of the connected card model, chosen by a mode
// key. The model pages are not built yet, so no card is ever on show.
class HardwarePanel : public juce::Component
{
public:
    HardwarePanel();
    ~HardwarePanel() override;

    // The program's one hardware page, for the model pages to reach; null when none exists.
    static HardwarePanel* getInstance();

    // The mode key of the model page on show; "OFF" when none.
    const juce::String& getCurrentMode() const { return currentMode; }

    // Whether the VerinPro page has its general or advanced settings tab on; false while
    // that page does not exist.
    bool isVerinProSettingsTabOn() const { return false; }

private:
    juce::String currentMode{"OFF"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwarePanel)
};
