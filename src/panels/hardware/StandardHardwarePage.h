// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardBlock.h"
#include "device/HidCtrlLibrary.h"
#include "firmware/FirmwareUpgrade.h"
#include "panels/hardware/StandardPageControls.h"
#include "panels/hardware/StandardPageDifferences.h"
#include "panels/hardware/ToggleGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The hardware page of the Tamsel and Verin cards, one implementation for both: it shows
// the card's DSP settings, writes every change to the card through the model's library
// (a block is sent only when it differs from the last one), follows the card's own
// changes, reports the card to the main content and the hardware page, and hosts the
// firmware upgrade.
class StandardHardwarePage : public juce::Component,
                             public juce::MessageListener,
                             public juce::Slider::Listener,
                             public juce::ComboBox::Listener,
                             public juce::Button::Listener,
                             private FirmwareUpgrade::Host
{
public:
    static constexpr size_t uiSize = HidCtrl::tamselUiSize;
    static constexpr size_t userSize = HidCtrl::tamselUserSize;

    // Bytes of the UI block that the page reads or writes.
    static constexpr size_t strengthByte = 25;
    static constexpr size_t rateByte = 51;
    static constexpr size_t chargingByte = 52;
    static constexpr size_t triggerByte = 62;
    static constexpr size_t customEffectByte = 63;

    // Registers the page for its model's events and binds the library last.
    StandardHardwarePage (const StandardPageDifferences& differences, HidCtrlLibrary library);
    ~StandardHardwarePage() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void handleMessage (const juce::Message& message) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* combo) override;
    void buttonClicked (juce::Button* button) override;

    // The sound-effect replacement window tells the page while it is open (null when it
    // closes); meanwhile it receives the upgrade progress instead of the page.
    void setReplacementWindow (juce::MessageListener* window) { replaceWindow = window; }

    const StandardPageDifferences& getDifferences() const { return differences; }
    const CardBlock<uiSize>& getUiParams() const { return uiParams; }
    const CardBlock<userSize>& getUserParams() const { return userParams; }
    const juce::String& getModelText() const { return modelText; }
    StandardPageControls& getControls() { return controls; }
    FirmwareUpgrade& getFirmware() { return firmware; }

private:
    void cardGone();
    void cardPresent();
    void refresh();
    void showTab (juce::Button& tab);
    void setSwitchesEnabled (bool enabled);
    void changeUi (size_t index, uint8_t value);
    void changeUser (size_t index, uint8_t value);
    void reportToContainer (const juce::String& report);

    uint8_t uiByte (size_t index) const override { return uiParams[index]; }
    void changeUiByte (size_t index, uint8_t value) override { changeUi (index, value); }
    void rereadUiBlock() override;
    juce::String softwareVersion() const override { return softwareVersionText; }
    juce::MessageListener* replacementWindow() const override { return replaceWindow; }

    const StandardPageDifferences differences;
    const HidCtrlLibrary library;

    CardBlock<uiSize> uiParams;
    CardBlock<userSize> userParams;
    HidCtrlLibrary::DeviceInfo deviceInfo{};
    juce::String modelText{"default"}, softwareVersionText, hardwareVersionText;

    // The sound-effect replacement window while it is open; it takes the upgrade progress.
    juce::MessageListener* replaceWindow = nullptr;
    // Whether the last press on a custom effect button asked for its menu (right click).
    bool customPressIsPopup = false;

    FirmwareUpgrade firmware;
    StandardPageControls controls;
    ToggleGroup tabs, charging, rate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardHardwarePage)
};
