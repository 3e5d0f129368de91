// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/MarrowHardware.h"

#include "device/MessageCodes.h"
#include "device/VersionNumber.h"
#include "panels/PanelHost.h"
#include "panels/bound/BoundComboBox.h"
#include "panels/bound/BoundRuleComboBox.h"
#include "panels/bound/BoundSlider.h"
#include "panels/bound/BoundToggleGroup.h"
#include "panels/hardware/DriverHeldQuestion.h"
#include "platform/Dialogs.h"
#include "platform/Utf8.h"
#include "skin/DrawnAlertScope.h"

namespace
{
// Runs the Marrow card's page around a block of interface parameters held in uiParams. Bound
// sliders, toggle pairs and lists each stand for a byte of that block, while the mode list
// combines two bytes by its own rule. cardPresent reads the device info, enables what the model
// allows and reports the page to its container, and cardGone clears all of it again. The parameter
// blocks are fetched from the library in separate steps, of which uiReady also refreshes the
// controls.
constexpr int hardwareMode = 1;
constexpr int softwareMode = 0;
constexpr int modeItems = 5; // items 1 to 5: modes 0 to 4

void resetDriverRoutes (int flag)
{
    if (auto* host = PanelHost::getInstance())
        host->resetDriverRoutes (flag);
}

void notice (const char* text)
{
    DrawnAlertScope drawn;
    Dialogs::get().showMessageAsync (juce::MessageBoxIconType::InfoIcon, utf8 ("提示"), utf8 (text));
}

// Item n of a combo stands for the stored number n - 1.
ValueMapping itemOfNumber()
{
    return ValueMapping::linear (1.0, 1.0);
}
} // namespace

MarrowHardware::MarrowHardware() : MarrowHardware (HidCtrlLibrary::loadFor (model)) {}

// controls is constructed from firmware, so firmware has to be declared before it in the class:
// members are initialised in declaration order.
MarrowHardware::MarrowHardware (HidCtrlLibrary lib)
    : CardPage (model, lib), uiParams ([this] (const auto& block) { getLibrary().sendUIPara (block); }),
      firmware (getLibrary(), *this, {static_cast<size_t> (getFamily().triggerByte)}), controls (firmware)
{
    controls.attach (*this);
    // Only these two are listened to directly, for the notice in buttonClicked. Storing the choice
    // is left to their bound group.
    for (auto* toggle : {&controls.channelsTwo, &controls.channelsFour})
        toggle->addListener (this);
    bindControls();
    setEnabled (false);
}

MarrowHardware::~MarrowHardware()
{
    for (auto* toggle : {&controls.channelsTwo, &controls.channelsFour})
        toggle->removeListener (this);
}

void MarrowHardware::bindControls()
{
    bound.add<BoundSlider> (controls.microphone, uiParams, BlockField::byte (microphoneByte));
    bound.add<BoundSlider> (controls.monitor, uiParams, BlockField::byte (monitorByte));

    // Binds two toggles to one byte, the first standing for 1 and the second for 0. The group's
    // address is returned so that a caller can keep it.
    const auto pair = [this] (size_t byte, juce::ToggleButton& whenNotZero, juce::ToggleButton& whenZero)
    {
        auto& group = bound.add<BoundToggleGroup> (uiParams, BlockField::byte (byte));
        group.add (whenZero, 0);
        group.add (whenNotZero, 1);
        return &group;
    };
    pair (bluetoothByte, controls.bluetoothOn, controls.bluetoothOff);
    pair (promptByte, controls.promptOn, controls.promptOff);
    pair (chargingByte, controls.chargingOn, controls.chargingOff);
    // These three groups are kept because setModelControlsEnabled switches them apart from the
    // rest of the page.
    phantom = pair (phantomByte, controls.phantomOn, controls.phantomOff);
    power = pair (powerByte, controls.powerAuto, controls.powerAlwaysOn);
    channels = pair (channelsByte, controls.channelsFour, controls.channelsTwo);

    bound.add<BoundComboBox> (controls.noise, uiParams, BlockField::byte (noiseByte), itemOfNumber(),
                              BoundComboBox::Unknown::keepSelection);
    // The mode depends on two bytes, the software rack byte and the mode byte, so it is bound by a
    // pair of functions and not to a single field.
    bound.add<BoundRuleComboBox> (
        controls.mode, [this] { return shownModeItem(); }, [this] (int item) { modeChosen (item); });
}

void MarrowHardware::setModelControlsEnabled (const MarrowModelRules& rules)
{
    channels->setEnabled (rules.channelSwitch);
    phantom->setEnabled (rules.powerAndPhantom);
    power->setEnabled (rules.powerAndPhantom);
}

void MarrowHardware::cardGone()
{
    deviceInfo.fill (0);
    uiParams.clear();
    userParams.fill (0);
    // Back to the struct's defaults: the no-card model text and empty versions.
    texts = {};
    reportCard (0, Sentinel::noCardModel);
    setEnabled (false);
    // Default rules stand for no known model, so no group keeps the state that the last card gave
    // it.
    setModelControlsEnabled ({});
    firmware.cardGone();
    reportToContainer (Sentinel::modeOff);
}

void MarrowHardware::cardPresent()
{
    getLibrary().getDeviceInfo (deviceInfo);
    texts = DeviceInfoTexts::from (deviceInfo);
    softwareVersionNumber = VersionNumber::parse (texts.softwareVersion.toStdString(), defaultSoftwareVersion);
    reportCard (1, texts.description());
    setEnabled (true);
    // Comes after the whole page is enabled, to set the three model-dependent groups by this
    // card's rules.
    setModelControlsEnabled (getRules());
    firmware.cardPresent();
    reportToContainer (utf8 (getFamily().modeKey));
    resetDriverRoutes (hardwareMode);
    // Stays last because the question runs a modal loop. If the card leaves during it, cardGone
    // must find the page already reported, or the late report would show a page for an absent
    // card.
    DriverHeldQuestion::askIfHeld ("SorellLarkin", "SR-Larkin");
}

void MarrowHardware::uiReady()
{
    getLibrary().getUIPara (uiParams.readTarget());
    bound.refresh();
}

void MarrowHardware::uiChanged()
{
    // Takes the new block without refreshing the bound controls, unlike uiReady.
    getLibrary().getUIPara (uiParams.readTarget());
}

void MarrowHardware::userReady()
{
    getLibrary().getUserPara (userParams);
}

void MarrowHardware::rereadUiBlock()
{
    getLibrary().getUIPara (uiParams.readTarget());
}

int MarrowHardware::shownModeItem() const
{
    // The software rack byte outranks the mode byte. Otherwise mode 4 gives item 5, and a mode of
    // 5 or more gives 0. The byte is unsigned, so there is no negative case.
    if (uiParams.at (softwareRackByte) != 0)
        return softwareRackItem;
    const int mode = uiParams.at (modeByte);
    return mode < modeItems ? mode + 1 : 0;
}

void MarrowHardware::modeChosen (int item)
{
    // Edits a copy, so that the rack byte and the mode byte change together in the one write at
    // the end.
    auto block = uiParams.stored().bytes();
    if (item == softwareRackItem)
    {
        if (!getRules().softwareRack)
        {
            notice ("需要升级软件才能获得保存软件模式的设置，升级码:731");
            // The refused choice is taken back by selecting the stored mode's item, silently so
            // that this does not count as another choice. The block has not been written and the
            // routes have not been reset.
            const int mode = uiParams.at (modeByte);
            controls.mode.setSelectedId (mode < modeItems ? mode + 1 : 0, juce::dontSendNotification);
            return;
        }
        // The mode byte is left alone, so the block still holds the last hardware mode.
        block[softwareRackByte] = 1;
        resetDriverRoutes (softwareMode);
    }
    else
    {
        block[softwareRackByte] = 0;
        // Items 1 to 5 store modes 0 to 4. Item 0 must not get here, as it would store 255.
        block[modeByte] = static_cast<uint8_t> (item - 1);
        resetDriverRoutes (hardwareMode);
    }
    uiParams.write (0, block.data(), block.size());
}

void MarrowHardware::buttonClicked (juce::Button*)
{
    // Only the channel switches listen here; their bound group stores the choice.
    notice ("录音四通道的切换需要声卡断开和电脑的连接，再重新接入才生效!");
}
