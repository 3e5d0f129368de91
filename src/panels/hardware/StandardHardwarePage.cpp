// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/StandardHardwarePage.h"

#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "panels/bound/BoundComboBox.h"
#include "panels/bound/BoundSlider.h"
#include "panels/bound/BoundToggleGroup.h"
#include "platform/Utf8.h"

namespace
{
// Identifies the normal tab within the tab group, beside 1 for the advanced tab; neither value is
// written to the card.
constexpr uint8_t normalTabValue = 0;
}

// The blocks and the firmware upgrade are members declared before the controls, so they exist when
// the controls take the upgrade by reference. The page starts on the normal tab and disabled, and
// stays so until cardPresent().
StandardHardwarePage::StandardHardwarePage (CardModel model, HidCtrlLibrary lib,
                                            std::unique_ptr<juce::Slider> strengthSlider)
    : CardPage (model, lib), uiParams ([this] (const auto& block) { getLibrary().sendUIPara (block); }),
      userParams ([this] (const auto& block) { getLibrary().sendUserPara (block); }),
      firmware (getLibrary(), *this, {static_cast<size_t> (getFamily().triggerByte)}),
      controls (getFamily().effectSlots, std::move (strengthSlider), firmware)
{
    controls.attach (*this);
    tabs.add (controls.normalTab, normalTabValue);
    tabs.add (controls.advancedTab, 1);
    for (auto* tab : {&controls.normalTab, &controls.advancedTab})
        tab->addListener (this);
    for (auto& button : controls.customButtons)
    {
        button->addListener (this);
        // The mouse listener sees the press before the button reports its click, so mouseDown()
        // can note a right click in time for buttonClicked().
        button->addMouseListener (this, false);
    }
    bindControls();
    showTab (controls.normalTab);
    setEnabled (false);
}

StandardHardwarePage::~StandardHardwarePage()
{
    for (auto* tab : {&controls.normalTab, &controls.advancedTab})
        tab->removeListener (this);
    for (auto& button : controls.customButtons)
        button->removeListener (this);
}

// Controls of the UI block and of the user block go into separate sets, so userReady() can refresh
// the coefficients alone.
void StandardHardwarePage::bindControls()
{
    bound.add<BoundSlider> (*controls.strength, uiParams, BlockField::byte (strengthByte));

    auto& chargingGroup = bound.add<BoundToggleGroup> (uiParams, BlockField::byte (chargingByte));
    chargingGroup.add (controls.chargingOff, 0);
    chargingGroup.add (controls.chargingOn, 1);
    // A plain pointer to a group that `bound` holds. setSwitchesEnabled() uses it and `rate`
    // without a null check, so this method must run before the first card event.
    charging = &chargingGroup;

    auto& rateGroup = bound.add<BoundToggleGroup> (uiParams, BlockField::byte (rateByte));
    rateGroup.add (controls.cd, 0);
    rateGroup.add (controls.dvd, 1);
    rateGroup.add (controls.cdDvd, 2);
    rate = &rateGroup;

    // Coefficient box i stands for byte i of the user block.
    for (size_t i = 0; i < controls.coefficients.size(); ++i)
        userBound.add<BoundComboBox> (controls.coefficients[i], userParams, BlockField::byte (i));
}

// Undoes cardPresent() and also empties both blocks, so no values of the old card remain for the
// next one. The replacement window may have closed already; its safe pointer is then null.
void StandardHardwarePage::cardGone()
{
    deviceInfo.fill (0);
    uiParams.clear();
    userParams.clear();
    texts = {};
    reportCard (0, Sentinel::noCardModel);
    setEnabled (false);
    setSwitchesEnabled (false);
    firmware.cardGone();
    reportToContainer (Sentinel::modeOff);
    if (replaceWindow != nullptr)
        replaceWindow->cardLeft();
}

// Only the device information is read here; the two blocks follow with uiReady() and userReady().
// The texts are made from that information, so it must be read before the card is reported.
void StandardHardwarePage::cardPresent()
{
    getLibrary().getDeviceInfo (deviceInfo);
    texts = DeviceInfoTexts::from (deviceInfo);
    reportCard (1, texts.description());
    setEnabled (true);
    firmware.cardPresent();
    // These switches were disabled one by one when built, so enabling the page alone would leave
    // them off.
    setSwitchesEnabled (true);
    reportToContainer (utf8 (getFamily().modeKey));
}

// Both sets are refreshed, though only the UI block is read anew: the coefficients show what the
// user block already holds.
void StandardHardwarePage::uiReady()
{
    getLibrary().getUIPara (uiParams.readTarget());
    bound.refresh();
    userBound.refresh();
}

// Takes in the card's new bytes without refreshing the bound controls, so uiByte() reads the new
// values while the page keeps its display.
void StandardHardwarePage::uiChanged()
{
    getLibrary().getUIPara (uiParams.readTarget());
}

void StandardHardwarePage::userReady()
{
    // The card reports its coefficients after plug-in without a later 3: show them at once.
    getLibrary().getUserPara (userParams.readTarget());
    userBound.refresh();
}

void StandardHardwarePage::rereadUiBlock()
{
    getLibrary().getUIPara (uiParams.readTarget());
}

void StandardHardwarePage::setSwitchesEnabled (bool enabled)
{
    charging->setEnabled (enabled);
    rate->setEnabled (enabled);
}

// The tab group and the visible controls change together; any tab other than the normal one shows
// the advanced controls.
void StandardHardwarePage::showTab (juce::Button& tab)
{
    tabs.showOn (tab);
    controls.showTab (&tab == &controls.normalTab);
}

// JUCE also calls this for presses on the page itself, so only a press whose component is a custom
// button changes the latch.
void StandardHardwarePage::mouseDown (const juce::MouseEvent& event)
{
    // A right click on a custom effect button is meant for the replacement of its sound
    // effect, never for choosing it.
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
    const bool popup = customPressIsPopup;
    // A click by keyboard has no press of its own: the latch speaks for one click only.
    customPressIsPopup = false;
    // Buttons are indexed from 0 but slots count from 1: for the third button i is 2, so a right
    // click opens slot 3 and a left click writes 3 to the custom effect byte.
    for (size_t i = 0; i < controls.customButtons.size(); ++i)
    {
        if (button != controls.customButtons[i].get())
            continue;
        if (popup)
            openReplacementWindow (static_cast<int> (i + 1));
        else
            changeUiByte (customEffectByte, static_cast<uint8_t> (i + 1));
    }
}

void StandardHardwarePage::openReplacementWindow (int slot)
{
    if (firmware.refusesReplacement())
        return;
    const auto model = getFamily().replacementModel;
    // The first button's position is passed whichever slot was chosen. front() needs at least one
    // custom button, which holds because only a click on one leads here.
    const auto firstButton = controls.customButtons.front()->getScreenPosition();
    // The length is passed along, so the model text need not end in a zero byte. `replaceWindow`
    // goes in as well, the pointer through which cardGone() reaches the window.
    ReplacementWindow::open (slot, juce::String::fromUTF8 (model.data(), static_cast<int> (model.size())), firstButton,
                             getLibrary(), replaceWindow);
}
