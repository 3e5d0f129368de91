// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MarrowHardware;
class KorvoHardware;
class VerinHardware;
class TamselHardware;
class VerinProHardware;
class Other;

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

    // Whether the VerinPro page has its general or advanced settings tab on.
    bool isVerinProSettingsTabOn() const;

    // The main window's save-effect button: the VerinPro card stores its current effect.
    void saveVerinProEffect();

    // The page on show, or null.
    juce::Component* getShownPage() const;

    TamselHardware& getTamselPage() { return *tamselPage; }
    VerinHardware& getVerinPage() { return *verinPage; }
    VerinProHardware& getVerinProPage() { return *verinProPage; }
    juce::Component& getMarrowPage();
    juce::Component& getKorvoPage();
    Other& getOtherPage() { return *otherPage; }

private:
    juce::Component& pickPage (const juce::String& report);
    void showOnly (juce::Component* page);

    std::unique_ptr<MarrowHardware> marrowPage;
    std::unique_ptr<KorvoHardware> korvoPage;
    std::unique_ptr<VerinHardware> verinPage;
    std::unique_ptr<TamselHardware> tamselPage;
    std::unique_ptr<VerinProHardware> verinProPage;
    std::unique_ptr<Other> otherPage;
    juce::String currentMode{"OFF"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwarePanel)
};
