// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmware/FirmwareUpgrade.h"
#include "panels/bound/BoundControls.h"
#include "panels/bound/SentBlock.h"
#include "panels/hardware/CardPage.h"
#include "panels/hardware/DeviceInfoTexts.h"
#include "panels/hardware/MarrowModelRules.h"
#include "panels/hardware/MarrowPageControls.h"

// The hardware page of the Marrow card, and of the Lunet card that answers to the same
// library: the settings of its one UI block (sent only when it differs from the last one),
// the controls its model and firmware allow, the working mode that also resets the driver's
// routing, and the firmware upgrade. Made with CardPage::create.
class MarrowHardware : public CardPage, private juce::Button::Listener, private FirmwareUpgrade::Host
{
public:
    static constexpr CardModel model = CardModel::marrow;
    static constexpr size_t uiSize = HidCtrl::marrowUiSize;
    static constexpr size_t userSize = HidCtrl::marrowUserSize;

    // Bytes of the UI block that the page reads or writes.
    static constexpr size_t modeByte = 14;
    static constexpr size_t monitorByte = 15;
    static constexpr size_t microphoneByte = 16;
    static constexpr size_t noiseByte = 27;
    static constexpr size_t bluetoothByte = 28;
    static constexpr size_t promptByte = 30;
    static constexpr size_t chargingByte = 38;
    static constexpr size_t phantomByte = 41;
    static constexpr size_t powerByte = 42;
    static constexpr size_t channelsByte = 44;
    static constexpr size_t softwareRackByte = 45;

    static constexpr int softwareRackItem = 6;
    // Before the card reports its version.
    static constexpr int defaultSoftwareVersion = 100;

    ~MarrowHardware() override;

    const CardBlock<uiSize>& getUiParams() const { return uiParams.stored(); }
    const juce::String& getModelText() const { return texts.model; }
    int getSoftwareVersion() const { return softwareVersionNumber; }
    MarrowModelRules getRules() const { return MarrowModelRules::of (texts.model, softwareVersionNumber); }
    MarrowPageControls& getControls() { return controls; }
    FirmwareUpgrade& getFirmware() { return firmware; }

protected:
    // Binds the family's library from the program folder.
    MarrowHardware();
    // Binds the given entry points instead.
    explicit MarrowHardware (HidCtrlLibrary library);

private:
    void cardGone() override;
    void cardPresent() override;
    void uiReady() override;
    void uiChanged() override;
    void progressReported() override { firmware.progressReported(); }
    void updateFound() override { firmware.updateFound(); }
    void userReady() override;

    void bindControls();
    void setModelControlsEnabled (const MarrowModelRules& rules);
    void modeChosen (int item);
    int shownModeItem() const;
    void buttonClicked (juce::Button* button) override;

    uint8_t uiByte (size_t index) const override { return uiParams.at (index); }
    void changeUiByte (size_t index, uint8_t value) override { uiParams.write (index, &value, 1); }
    void rereadUiBlock() override;
    juce::String softwareVersion() const override { return texts.softwareVersion; }
    // The Marrow card has no sound-effect replacement.
    juce::MessageListener* replacementWindow() const override { return nullptr; }

    SentBlock<uiSize> uiParams;
    std::array<uint8_t, userSize> userParams{}; // read on event 11, never looked at
    HidCtrlLibrary::DeviceInfo deviceInfo{};
    DeviceInfoTexts texts;
    int softwareVersionNumber = defaultSoftwareVersion;

    FirmwareUpgrade firmware;
    MarrowPageControls controls;
    BoundControls bound; // after the controls and the block it binds
    BoundControl* channels = nullptr;
    BoundControl* phantom = nullptr;
    BoundControl* power = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarrowHardware)
};
