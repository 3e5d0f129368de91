// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmware/FirmwareUpgrade.h"
#include "panels/bound/BoundControls.h"
#include "panels/hardware/CardPage.h"
#include "panels/hardware/DeviceInfoTexts.h"
#include "panels/hardware/OnlineListDownload.h"
#include "panels/hardware/ToggleGroup.h"
#include "panels/hardware/VerinProBlocks.h"
#include "panels/hardware/VerinProControls.h"
#include "panels/hardware/VerinProEffectList.h"
#include "panels/hardware/VerinProScenes.h"
#include "panels/hardware/VersionState.h"
#include "presets/PresetStore.h"
#include "replace/ReplacementWindow.h"

// The hardware page of the VerinPro card and its variants (VerinProM, VerinAI, VerinAIM):
// the card's general and advanced settings, its custom keys, effect list, scenes and
// firmware upgrade. Every change of a control goes back to the card through the page's send
// pass; the card's own changes come in through the library's events. Phone-interface cards
// get the upgrade only.
class VerinProHardware : public CardPage,
                         private juce::Button::Listener,
                         private FirmwareUpgrade::Host,
                         private VerinProEffectList::Host,
                         private OnlineListDownload::Host
{
public:
    static constexpr CardModel model = CardModel::verinPro;

    ~VerinProHardware() override;

    // The tab's toggle is on and the tab is shown (a phone-interface card shows no tabs).
    bool isGeneralTabOn() const { return isTabOn (controls.generalTab); }
    bool isAdvancedTabOn() const { return isTabOn (controls.advancedTab); }

    // What a click on the "常规设置" tab does.
    void showGeneralTab();

    // Has the card store its current effect ("SaveF10Setting"), when the library is there.
    void saveEffect() const { getLibrary().saveF10Setting(); }

    void mouseDown (const juce::MouseEvent& event) override;

    VerinProControls& getControls() { return controls; }
    FirmwareUpgrade& getFirmware() { return firmware; }
    VerinProEffectList& getEffectList() { return effectList; }
    VerinProScenes& getScenes() { return scenes; }
    OnlineListDownload& getDownload() { return download; }
    PresetStore& getPresets() { return presets; }
    const VerinProBlocks& getBlocks() const { return blocks; }
    const VersionState& getVersions() const { return versions; }
    const DeviceInfoTexts& getTexts() const { return texts; }
    bool isLinkActive() const { return linkActive; }

protected:
    VerinProHardware();
    // `pauseMs`: the pause between two sends of one pass.
    explicit VerinProHardware (HidCtrlLibrary library, int pauseMs = SendPass::defaultPauseMs);

private:
    void handleCardEvent (int code) override;
    void cardGone() override;
    void cardPresent() override;
    void uiReady() override;
    void uiChanged() override;
    void progressReported() override { firmware.progressReported(); }
    void updateFound() override { firmware.updateFound(); }
    void userReady() override;
    void recordReady() override;

    void bindControls();
    void refresh();
    void showCardsPresets();
    void showTab (VerinProControls::Tab tab);
    void updateSaveEffectButton() const;
    bool isTabOn (const juce::ToggleButton& tab) const { return tab.isVisible() && tab.getToggleState(); }
    void buttonClicked (juce::Button* button) override;
    void customKeyClicked (int key);
    void openReplacementWindow (int slot);

    // FirmwareUpgrade::Host
    uint8_t uiByte (size_t index) const override { return blocks.ui().sent()[index]; }
    void changeUiByte (size_t index, uint8_t value) override;
    void rereadUiBlock() override { blocks.readUi(); }
    juce::String softwareVersion() const override { return texts.softwareVersion; }
    juce::MessageListener* replacementWindow() const override { return replaceWindow.getComponent(); }

    // VerinProEffectList::Host
    void sendPreset (const EffectRecord& preset) override { blocks.sendPreset (preset); }
    EffectRecord currentRecord() const override { return blocks.currentRecord(); }
    bool isDownloading() const override { return download.isDownloading(); }
    void startDownload() override { download.start (versions); }

    // OnlineListDownload::Host
    void onlineListChanged() override { effectList.rebuild(); }
    void downloadEnded() override { effectList.getRefreshButton().setEnabled (true); }

    VerinProBlocks blocks;
    DeviceInfoTexts texts;
    VersionState versions;
    PresetStore presets;
    bool linkActive = false;
    VerinProControls::Tab currentTab = VerinProControls::Tab::general;

    // The sound-effect replacement window while it is open; it takes the upgrade progress.
    juce::Component::SafePointer<ReplacementWindow> replaceWindow;
    // Whether the last press on a custom key asked for its menu (right click).
    bool customPressIsPopup = false;

    FirmwareUpgrade firmware;
    VerinProControls controls;
    VerinProEffectList effectList;
    VerinProScenes scenes;
    ToggleGroup tabs;
    BoundControls bound;         // after the controls and blocks it binds
    OnlineListDownload download; // last: the first to go, so its thread never outlives the page

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerinProHardware)
};
