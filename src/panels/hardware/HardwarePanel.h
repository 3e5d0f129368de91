// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardFamilies.h"
#include "panels/hardware/CardPage.h"
#include "panels/hardware/Other.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class VerinProHardware;

// The sound-card settings page: owns one page per card family and shows the page of the
// first card that reported itself present, until that card reports itself gone. The model
// pages report through setDeviceMode with their mode key.
class HardwarePanel : public juce::Component
{
public:
    HardwarePanel();
    ~HardwarePanel() override;

    // The program's one hardware page, for the model pages to reach; null when none exists.
    static HardwarePanel* getInstance();

    // A page reports its card present with (its key, its key) and gone with ("OFF", its key).
    void setDeviceMode (juce::String report, juce::String key);

    // The mode key of the model page on show; "OFF" when none.
    const juce::String& getCurrentMode() const { return currentMode; }

    // The save-effect button's one rule: shown exactly while the VerinPro page is on screen
    // with its "常规设置" tab on.
    bool wantsSaveEffectButton() const;
    // Shows or hides the main window's save-effect button by that rule; called whenever the
    // page on show, the hardware page's visibility or the VerinPro tab changes.
    void updateSaveEffectButton() const;

    // The main window's save-effect button: the VerinPro card stores its current effect.
    void saveVerinProEffect();

    // The page on show, or null.
    juce::Component* getShownPage() const;

    CardPage& pageOf (CardModel model) const;
    template <typename Page> Page& getPage() const { return dynamic_cast<Page&> (pageOf (Page::model)); }
    Other& getOtherPage() { return *otherPage; }

private:
    juce::Component& pickPage (const juce::String& report) const;
    void showOnly (const juce::Component* page);
    VerinProHardware& verinProPage() const;

    // In the order of the family table.
    std::array<std::unique_ptr<CardPage>, CardFamilies::count> pages;
    std::unique_ptr<Other> otherPage = std::make_unique<Other>();
    juce::String currentMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwarePanel)
};
