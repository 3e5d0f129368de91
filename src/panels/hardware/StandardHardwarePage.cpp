// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/StandardHardwarePage.h"
#include "platform/Utf8.h"

#include "app/MainContentComponent.h"
#include "device/HidCallbackRegistry.h"
#include "device/MyMsg.h"
#include "panels/hardware/DrawnAlertScope.h"
#include "panels/hardware/HardwarePanel.h"
#include "platform/AnsiText.h"
#include "platform/DebugLog.h"
#include "platform/Dialogs.h"

namespace
{
constexpr uint8_t normalTabValue = 0;
constexpr int firstCoefficientId = 1;
constexpr int lastCoefficientId = 25;

juce::String ansiAt (const HidCtrlLibrary::DeviceInfo& info, size_t offset)
{
    return AnsiText::toString (reinterpret_cast<const char*> (info.data() + offset), HidCtrl::versionTextSize);
}
} // namespace

StandardHardwarePage::StandardHardwarePage (const StandardPageDifferences& pageDifferences, HidCtrlLibrary lib)
    : differences (pageDifferences), library (lib), firmware (library, *this, {triggerByte, false}),
      controls (differences, firmware)
{
    controls.attach (*this, *this, *this, *this);
    tabs.add (controls.normalTab, normalTabValue);
    tabs.add (controls.advancedTab, 1);
    charging.add (controls.chargingOff, 0);
    charging.add (controls.chargingOn, 1);
    rate.add (controls.cd, 0);
    rate.add (controls.dvd, 1);
    rate.add (controls.cdDvd, 2);
    showTab (controls.normalTab);
    setEnabled (false);

    HidCallbackRegistry::registerPage (differences.model, *this);
    library.init (HidCallbackRegistry::callbackFor (differences.model));
}

StandardHardwarePage::~StandardHardwarePage()
{
    // First of all: no library thread may post to a page being destroyed.
    HidCallbackRegistry::withdraw (differences.model, *this);
}

void StandardHardwarePage::handleMessage (const juce::Message& message)
{
    const auto* event = dynamic_cast<const MyMsg*> (&message);
    if (event == nullptr || event->getText() != "hid_callback")
        return;
    const int code = event->getType();
    DebugLog::write (juce::String::formatted ("cmd_int(%d)", code));
    switch (code)
    {
        case 1:
            cardGone();
            break;
        case 2:
            cardPresent();
            break;
        case 3:
            library.getUIPara (uiParams.readTarget());
            refresh();
            break;
        case 4:
        case 8:
            library.getUIPara (uiParams.readTarget());
            break;
        case 5:
            firmware.progressReported();
            break;
        case 6:
            firmware.updateFound();
            break;
        case 10:
        {
            DrawnAlertScope drawn;
            Dialogs::get().showMessageAsync (
                juce::MessageBoxIconType::InfoIcon, utf8 ("提示"),
                utf8 ("HID两次通信超时，请将声卡与电脑断开连接，然后再连接上（USB线拔插一下）"));
            break;
        }
        case 11:
            library.getUserPara (userParams.readTarget());
            break;
        default:
            break;
    }
}

void StandardHardwarePage::cardGone()
{
    deviceInfo.fill (0);
    uiParams.clear();
    userParams.clear();
    softwareVersionText.clear();
    hardwareVersionText.clear();
    modelText = "default";
    if (auto* main = MainContentComponent::getInstance())
        MyMsg::post (*main, 6, "default", 0);
    setEnabled (false);
    setSwitchesEnabled (false);
    firmware.cardGone();
    reportToContainer ("OFF");
}

void StandardHardwarePage::cardPresent()
{
    library.getDeviceInfo (deviceInfo);
    modelText = ansiAt (deviceInfo, HidCtrl::modelOffset);
    softwareVersionText = ansiAt (deviceInfo, HidCtrl::softwareVersionOffset);
    hardwareVersionText = ansiAt (deviceInfo, HidCtrl::hardwareVersionOffset);
    const auto description = utf8 ("声卡版本:硬件版本(") + hardwareVersionText + utf8 ("),软件版本(") +
                             softwareVersionText + utf8 ("),型号(") + modelText + ")";
    if (auto* main = MainContentComponent::getInstance())
        MyMsg::post (*main, 6, description, 1);
    setEnabled (true);
    firmware.cardPresent();
    setSwitchesEnabled (true);
    reportToContainer (differences.modeKey);
}

void StandardHardwarePage::reportToContainer (const juce::String& report)
{
    if (auto* container = HardwarePanel::getInstance())
        container->setDeviceMode (report, differences.modeKey);
}

void StandardHardwarePage::refresh()
{
    controls.strength->setValue (uiParams[strengthByte], juce::dontSendNotification);
    charging.showOn (uiParams[chargingByte] != 0 ? controls.chargingOn : controls.chargingOff);
    const uint8_t rateMode = uiParams[rateByte];
    rate.showOn (rateMode == 0 ? controls.cd : rateMode == 1 ? controls.dvd : controls.cdDvd);
    for (size_t i = 0; i < controls.coefficients.size(); ++i)
    {
        const int id = userParams[i];
        const bool listed = id >= firstCoefficientId && id <= lastCoefficientId;
        controls.coefficients[i].setSelectedId (listed ? id : 0, juce::dontSendNotification);
    }
}

void StandardHardwarePage::rereadUiBlock()
{
    library.getUIPara (uiParams.readTarget());
}

void StandardHardwarePage::setSwitchesEnabled (bool enabled)
{
    charging.setEnabled (enabled);
    rate.setEnabled (enabled);
}

void StandardHardwarePage::changeUi (size_t index, uint8_t value)
{
    if (uiParams.change (index, value))
        library.sendUIPara (uiParams.bytes());
}

void StandardHardwarePage::changeUser (size_t index, uint8_t value)
{
    if (userParams.change (index, value))
        library.sendUserPara (userParams.bytes());
}

void StandardHardwarePage::sliderValueChanged (juce::Slider* slider)
{
    if (slider == controls.strength.get())
        changeUi (strengthByte, static_cast<uint8_t> (static_cast<int> (slider->getValue())));
}

void StandardHardwarePage::comboBoxChanged (juce::ComboBox* combo)
{
    for (size_t i = 0; i < controls.coefficients.size(); ++i)
        if (combo == &controls.coefficients[i])
            changeUser (i, static_cast<uint8_t> (combo->getSelectedId()));
}

void StandardHardwarePage::showTab (juce::Button& tab)
{
    tabs.showOn (tab);
    controls.showTab (&tab == &controls.normalTab);
}

void StandardHardwarePage::mouseDown (const juce::MouseEvent& event)
{
    // A right click on a custom effect button is meant for the replacement of its sound
    // effect, never for choosing it; the replacement window opens here once the panel has one.
    for (const auto& button : controls.customButtons)
        if (event.eventComponent == button.get())
            customPressIsPopup = event.mods.isPopupMenu();
}

void StandardHardwarePage::buttonClicked (juce::Button* button)
{
    if (tabs.contains (button))
    {
        if (tabs.clicked (*button).has_value())
            showTab (*button);
        return;
    }
    if (charging.contains (button))
    {
        if (const auto value = charging.clicked (*button))
            changeUi (chargingByte, *value);
        return;
    }
    if (rate.contains (button))
    {
        if (const auto value = rate.clicked (*button))
            changeUi (rateByte, *value);
        return;
    }
    for (size_t i = 0; i < controls.customButtons.size(); ++i)
        if (button == controls.customButtons[i].get() && !customPressIsPopup)
            changeUi (customEffectByte, static_cast<uint8_t> (i + 1));
}
