// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmware/FirmwareUpgrade.h"
#include "panels/bound/BoundControls.h"
#include "panels/bound/SentBlock.h"
#include "panels/hardware/CardPage.h"
#include "panels/hardware/DeviceInfoTexts.h"
#include "panels/hardware/StandardPageControls.h"
#include "panels/hardware/ToggleGroup.h"
#include "replace/ReplacementWindow.h"

// The hardware page of the Tamsel and Verin cards, one implementation for both: it shows
// the card's DSP settings, writes every change to the card through the model's library
// (a block is sent only when it differs from the last one), follows the card's own
// changes, reports the card to the main content and the hardware page, and hosts the
// firmware upgrade and the replacement of the custom keys' sound effects.
class StandardHardwarePage : public CardPage, private juce::Button::Listener, private FirmwareUpgrade::Host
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

    ~StandardHardwarePage() override;

    void mouseDown (const juce::MouseEvent& event) override;

    const CardBlock<uiSize>& getUiParams() const { return uiParams.stored(); }
    const CardBlock<userSize>& getUserParams() const { return userParams.stored(); }
    const juce::String& getModelText() const { return texts.model; }
    StandardPageControls& getControls() { return controls; }
    FirmwareUpgrade& getFirmware() { return firmware; }

protected:
    StandardHardwarePage (CardModel model, HidCtrlLibrary library, std::unique_ptr<juce::Slider> strengthSlider);

private:
    void cardGone() override;
    void cardPresent() override;
    void uiReady() override;
    void uiChanged() override;
    void progressReported() override { firmware.progressReported(); }
    void updateFound() override { firmware.updateFound(); }
    void userReady() override;

    void bindControls();
    void showTab (juce::Button& tab);
    void setSwitchesEnabled (bool enabled);
    void buttonClicked (juce::Button* button) override;
    void openReplacementWindow (int slot);

    uint8_t uiByte (size_t index) const override { return uiParams.at (index); }
    void changeUiByte (size_t index, uint8_t value) override { uiParams.write (index, &value, 1); }
    void rereadUiBlock() override;
    juce::String softwareVersion() const override { return texts.softwareVersion; }
    juce::MessageListener* replacementWindow() const override { return replaceWindow.getComponent(); }

    SentBlock<uiSize> uiParams;
    SentBlock<userSize> userParams;
    HidCtrlLibrary::DeviceInfo deviceInfo{};
    DeviceInfoTexts texts;

    // The sound-effect replacement window while it is open; it takes the upgrade progress.
    // It forgets the window by itself when the window goes.
    juce::Component::SafePointer<ReplacementWindow> replaceWindow;
    // Whether the last press on a custom effect button asked for its menu (right click).
    bool customPressIsPopup = false;

    FirmwareUpgrade firmware;
    StandardPageControls controls;
    ToggleGroup tabs;
    BoundControls bound;     // after the controls and blocks it binds
    BoundControls userBound; // the coefficients, which follow the user block
    BoundControl* charging = nullptr;
    BoundControl* rate = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardHardwarePage)
};
