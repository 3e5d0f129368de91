// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/KorvoHardware.h"

#include "device/MessageCodes.h"
#include "panels/PanelHost.h"
#include "panels/bound/BoundRuleComboBox.h"
#include "panels/bound/BoundSlider.h"
#include "panels/hardware/DriverHeldQuestion.h"
#include "platform/Utf8.h"

#include <vector>

namespace
{
// Connects the Korvo page's controls to the card's settings record and follows the card's arrival
// and departure. A changed control writes into settings, which passes the new record to the
// library through the sender given in the constructor. Card events enter at handleCardEvent:
// presence installs and sends the defaults, and later reads replace the record and refresh the
// controls. The page stays disabled until a card is present.
constexpr int hardwareMode = 1;
constexpr int softwareMode = 0;

// The volumes go into their words as the low byte of the slider's value.
ValueMapping lowByte()
{
    // Values 0 to 255 pass unchanged, and 256 would wrap to 0.
    return {[] (double value) { return static_cast<int> (value) & 0xff; }, [] (int stored) { return double (stored); }};
}

BlockField wordField (size_t index)
{
    // Turns a word index into a byte offset: word 3, the microphone, starts at byte 12.
    return BlockField::word32 (4 * index);
}

void resetDriverRoutes (int flag)
{
    if (auto* host = PanelHost::getInstance())
        host->resetDriverRoutes (flag);
}
} // namespace

KorvoHardware::KorvoHardware() : KorvoHardware (HidCtrlLibrary::loadFor (model)) {}

KorvoHardware::KorvoHardware (HidCtrlLibrary lib)
    : CardPage (model, lib), settings ([this] (const auto& record) { getLibrary().exportedFunction2 (record); })
{
    controls.attach (*this);
    bindControls();
    setEnabled (false);
}

void KorvoHardware::bindControls()
{
    bound.add<BoundSlider> (controls.microphone, settings, wordField (KorvoSettings::microphoneWord), lowByte());
    bound.add<BoundSlider> (controls.monitor, settings, wordField (KorvoSettings::monitorWord), lowByte());
    bound.add<BoundRuleComboBox> (
        controls.mode, [this] { return KorvoSettings::modeItem (settings.word (KorvoSettings::modeWord)); },
        [this] (int item) { modeChosen (item); });
}

// Reads little-endian 16-bit units up to the first zero or the end of the block: the bytes 0x41
// 0x00 give "A". An odd last byte is ignored.
juce::String KorvoHardware::serialFrom (const HidCtrlLibrary::KorvoInfo& info)
{
    std::vector<juce::CharPointer_UTF16::CharType> units;
    for (size_t i = 0; i + 1 < info.size(); i += 2)
    {
        const auto unit = static_cast<uint16_t> (info[i] | (info[i + 1] << 8));
        if (unit == 0)
            break;
        units.push_back (static_cast<juce::CharPointer_UTF16::CharType> (unit));
    }
    // CharPointer_UTF16 reads up to a zero unit, so one is added for a serial that fills the whole
    // block.
    units.push_back (0);
    return juce::String (juce::CharPointer_UTF16 (units.data()));
}

void KorvoHardware::handleCardEvent (int code)
{
    switch (code)
    {
        case HidEvent::korvoUnavailable:
        case HidEvent::korvoDisconnected:
            return cardGone();
        case HidEvent::korvoSettingsReady:
            return settingsReady();
        case HidEvent::korvoPresent:
            return cardPresent();
        default:
            return;
    }
}

void KorvoHardware::cardGone()
{
    reportCard (0, Sentinel::noCardModel);
    setEnabled (false);
    reportToContainer (Sentinel::modeOff);
}

void KorvoHardware::settingsReady()
{
    KorvoSettings::Bytes read{};
    getLibrary().deviceGetSetting (read);
    // The read is refused while the held record is empty, as it is before the first cardPresent.
    // The controls then keep what they show.
    if (settings.takeRead (read))
        bound.refresh();
}

void KorvoHardware::cardPresent()
{
    HidCtrlLibrary::KorvoInfo info{};
    getLibrary().deviceGetInfo (info);
    serialText = serialFrom (info);
    // The defaults are not empty, so send keeps them, and from then on takeRead accepts what the
    // card reports.
    settings.send (KorvoSettings::defaults());
    bound.refresh();
    reportCard (1, utf8 ("型号(Korvo),序列号(") + serialText + ")");
    setEnabled (true);
    // The card starts in its hardware mode's routing, whatever mode its defaults name.
    resetDriverRoutes (hardwareMode);
    // The container first: the question's modal loop takes the card's later events, and an
    // unplug meanwhile must find the page on show to take it away.
    reportToContainer (utf8 (getFamily().modeKey));
    DriverHeldQuestion::askIfHeld ("SorellKestra", "SR-Kestra");
}

void KorvoHardware::modeChosen (int item)
{
    // Only the low four bits change. Choosing the mode already stored leaves the word equal, so
    // nothing is sent, but the routes are still reset.
    const int32_t mode = KorvoSettings::withModeItem (settings.word (KorvoSettings::modeWord), item);
    resetDriverRoutes (item == KorvoSettings::softwareRackItem ? softwareMode : hardwareMode);
    wordField (KorvoSettings::modeWord).write (settings, mode);
}
