// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/VerinProHardware.h"

#include "device/MessageCodes.h"
#include "panels/bound/BoundComboBox.h"
#include "panels/bound/BoundToggleGroup.h"
#include "panels/hardware/HardwarePanel.h"
#include "panels/hardware/PageNotice.h"
#include "panels/hardware/SampleRateSwitch.h"
#include "platform/SettingFolder.h"
#include "platform/Utf8.h"
#include "presets/PresetNotices.h"

namespace
{
// Connects one sound card to its page of controls. Card events arrive at the overridden handlers,
// which read the card's data into `blocks` and, where the display must follow, call refresh().
// Clicks and bound controls write back into those blocks. `versions` is derived from the device
// info when a card arrives and reset when it goes, and it steers what the tabs, scenes and presets
// offer, so both handlers set it before they call anything that reads it.
std::filesystem::path settingRoot()
{
    return SettingFolder::get().getFullPathName().toStdString();
}

// `key` counts from 0 and the label from 1, so key 0 gives "自定义1".
juce::String defaultKeyName (int key)
{
    return utf8 ("自定义") + juce::String (key + 1);
}
} // namespace

VerinProHardware::VerinProHardware() : VerinProHardware (HidCtrlLibrary::loadFor (model)) {}

// Members are built in the order the header declares them, not in the order of this list.
// `controls` has to stand before `effectList` and `scenes` there, because both are given its
// `keyLook`, and the base class comes first, so getLibrary() already works for `blocks`.
VerinProHardware::VerinProHardware (HidCtrlLibrary lib, int pauseMs)
    : CardPage (model, lib), blocks (getLibrary(), pauseMs), presets (settingRoot()),
      firmware (getLibrary(), *this, {VerinProBlocks::triggerByte}), effectList (presets, *this, controls.keyLook),
      scenes (getLibrary(), controls.keyLook, [this] { blocks.buttonPass(); }), download (presets, *this)
{
    effectList.addTo (controls);
    scenes.addTo (controls);
    controls.addGeneral (firmware.getStartButton(), true);
    controls.addGeneral (firmware.getProgressBar(), true);
    controls.addGeneral (firmware.getCodeEditor(), true);
    controls.addGeneral (firmware.getCheckButton(), true);
    firmware.getStartButton().setBounds (20, 300, 80, 26);
    firmware.getProgressBar().setBounds (190, 300, 300, 26);
    firmware.getCodeEditor().setBounds (610, 300, 80, 26);
    firmware.getCheckButton().setBounds (700, 300, 80, 26);
    controls.attach (*this);

    tabs.add (controls.generalTab, 0);
    tabs.add (controls.advancedTab, 1);
    for (auto* tab : {&controls.generalTab, &controls.advancedTab})
        tab->addListener (this);
    for (auto& key : controls.customKeys)
    {
        key.addListener (this);
        // buttonClicked() does not say which mouse button was used, so the page also listens to
        // the press itself. The false leaves out events from components nested in the key.
        key.addMouseListener (this, false);
    }
    bindControls();
    tabs.showOn (controls.generalTab);
    // No card has been read yet, so this lays the tab out for the default versions. With software
    // 100 and no AI flag, every scene button stays hidden.
    showTab (VerinProControls::Tab::general);
}

VerinProHardware::~VerinProHardware()
{
    // The download ends while all members still exist, because its host callbacks rebuild the
    // effect list and enable its refresh button.
    download.stop();
    for (auto* tab : {&controls.generalTab, &controls.advancedTab})
        tab->removeListener (this);
    for (auto& key : controls.customKeys)
    {
        key.removeListener (this);
        key.removeMouseListener (this);
    }
}

void VerinProHardware::bindControls()
{
    bound.add<SampleRateSwitch> (controls.cd, controls.dvd, blocks.uiByButton(),
                                 BlockField::byte (VerinProBlocks::rateByte));

    auto& charging = bound.add<BoundToggleGroup> (blocks.uiByButton(), BlockField::byte (VerinProBlocks::chargingByte));
    charging.add (controls.chargingOff, 0);
    charging.add (controls.chargingOn, 1);

    // Items 1 to 3 stand for the bytes 0 to 2.
    bound.add<BoundComboBox> (controls.aiChannel, blocks.uiByCombo(), BlockField::byte (VerinProBlocks::aiChannelByte),
                              ValueMapping::linear (1.0, 1.0));

    // Box i is bound to byte i of the user block, so the order of the array is part of the data
    // layout: reordering the boxes would swap the values they show and write.
    for (size_t i = 0; i < controls.coefficients.size(); ++i)
        bound.add<BoundComboBox> (controls.coefficients[i], blocks.userByCombo(), BlockField::byte (i));
    // "否" (1) and "是" (2) stand for 0 and 1.
    bound.add<BoundComboBox> (controls.enhancedNoise, blocks.userByCombo(),
                              BlockField::byte (VerinProBlocks::enhancedNoiseByte), ValueMapping::linear (1.0, 1.0));
}

void VerinProHardware::handleCardEvent (int code)
{
    // This event ends here and is not passed to the base class. The flag then stays set until
    // cardGone() clears it.
    if (code == HidEvent::linkActive)
    {
        linkActive = true;
        return;
    }
    CardPage::handleCardEvent (code);
}

void VerinProHardware::cardGone()
{
    blocks.clear();
    texts = {};
    versions = {};
    linkActive = false;
    reportCard (0, Sentinel::noCardModel);
    setEnabled (false);
    firmware.cardGone();
    for (int key = 0; key < VerinProBlocks::customKeyCount; ++key)
        controls.customKeys[static_cast<size_t> (key)].setButtonText (defaultKeyName (key));
    // The versions are the default card's again: the controls that depend on them go.
    showTab (currentTab);
    reportToContainer (Sentinel::modeOff);
    presets.clear();
    effectList.cardLeft();
    updateSaveEffectButton();
    // The SafePointer becomes null when the window is deleted, so one that has already gone is
    // skipped.
    if (replaceWindow != nullptr)
        replaceWindow->cardLeft();
}

void VerinProHardware::cardPresent()
{
    // Each step feeds the next: the device info gives the texts, and the texts give the versions
    // that the branches below depend on.
    blocks.readDeviceInfo();
    texts = DeviceInfoTexts::from (blocks.deviceInfo());
    versions = VersionState::from (texts);
    reportCard (1, texts.description());
    setEnabled (true);
    firmware.cardPresent();
    if (versions.isPhoneInterface())
        controls.showPhoneMode();
    else
    {
        showCardsPresets();
        controls.setTabsVisible (true);
        showTab (currentTab);
    }
    // A phone-interface card too: its page is the only way to its upgrade.
    reportToContainer (utf8 (getFamily().modeKey));
    updateSaveEffectButton();
}

void VerinProHardware::showCardsPresets()
{
    const auto files = versions.presetFiles();
    presets.loadListFile (files);
    const auto saveFile = presets.loadSaveFile (files);
    presets.buildCombinedList (files);
    effectList.rebuild();
    // At most one notice appears: a file that was set aside takes precedence over one kept in
    // place.
    if (!saveFile.setAside.empty())
        showPageNotice (utf8 (PresetNotices::setAside (saveFile)));
    else if (saveFile.keptInPlace)
        showPageNotice (utf8 (PresetNotices::keptInPlace (files.savePath (settingRoot()))));
}

void VerinProHardware::uiReady()
{
    blocks.readUi();
    refresh();
}

void VerinProHardware::uiChanged()
{
    // Only the stored copy is renewed here. Unlike uiReady(), this handler does not call
    // refresh(), so it does not redraw the bound controls or the key names.
    blocks.readUi();
}

void VerinProHardware::userReady()
{
    blocks.readUser();
    refresh();
}

void VerinProHardware::recordReady()
{
    blocks.readRecord();
}

void VerinProHardware::refresh()
{
    bound.refresh();
    // These names replace the default ones that cardGone() puts on the keys.
    for (int key = 0; key < VerinProBlocks::customKeyCount; ++key)
        controls.customKeys[static_cast<size_t> (key)].setButtonText (blocks.keyName (key));
}

// Remembers the tab so that cardGone() and cardPresent() can lay it out again once `versions` has
// changed. The toggle state of the tab buttons is not set here; callers handle that through
// `tabs`. Scene buttons appear on the general tab only.
void VerinProHardware::showTab (VerinProControls::Tab tab)
{
    currentTab = tab;
    controls.showTab (tab, versions);
    scenes.apply (versions, tab == VerinProControls::Tab::general);
}

void VerinProHardware::showGeneralTab()
{
    tabs.showOn (controls.generalTab);
    showTab (VerinProControls::Tab::general);
    updateSaveEffectButton();
}

void VerinProHardware::updateSaveEffectButton() const
{
    // Without a container there is no button to update, and the call does nothing.
    if (auto* container = HardwarePanel::getInstance())
        container->updateSaveEffectButton();
}

// Serves the custom keys and also the firmware upgrade, which reaches it through its Host
// interface.
void VerinProHardware::changeUiByte (size_t index, uint8_t value)
{
    BlockField::byte (index).write (blocks.uiByButton(), value);
}

// Only notes what kind of press it was; customKeyClicked() acts on it when the click follows.
// Presses on anything but a custom key leave the flag alone.
void VerinProHardware::mouseDown (const juce::MouseEvent& event)
{
    // A right click on a custom key is meant for the replacement of its sound effect, never
    // for playing it.
    for (const auto& key : controls.customKeys)
        if (event.eventComponent == &key)
            customPressIsPopup = event.mods.isPopupMenu();
}

void VerinProHardware::buttonClicked (juce::Button* button)
{
    if (tabs.contains (button))
    {
        // A click for which `tabs` returns no value leaves the shown tab as it is.
        if (!tabs.clicked (*button).has_value())
            return;
        showTab (button == &controls.generalTab ? VerinProControls::Tab::general : VerinProControls::Tab::advanced);
        updateSaveEffectButton();
        return;
    }
    for (int key = 0; key < VerinProBlocks::customKeyCount; ++key)
        if (button == &controls.customKeys[static_cast<size_t> (key)])
            customKeyClicked (key);
}

void VerinProHardware::customKeyClicked (int key)
{
    const bool popup = customPressIsPopup;
    // Only the press that led to this click counts: the next click (a key press too)
    // starts afresh.
    customPressIsPopup = false;
    if (popup)
    {
        openReplacementWindow (key + 1);
        return;
    }
    // The byte holds the key's number counted from 1: a click on key 0 writes 1.
    changeUiByte (VerinProBlocks::customKeyByte, static_cast<uint8_t> (key + 1));
}

void VerinProHardware::openReplacementWindow (int slot)
{
    if (firmware.refusesReplacement())
        return;
    const auto model = getFamily().replacementModel;
    // The size is passed explicitly, so the model text need not end in a zero byte. The position
    // is that of the first key, whichever slot was clicked.
    ReplacementWindow::open (slot, juce::String::fromUTF8 (model.data(), static_cast<int> (model.size())),
                             controls.customKeys.front().getScreenPosition(), getLibrary(), replaceWindow);
}
