// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/HidCtrlLibrary.h"
#include "panels/bound/PassTrigger.h"
#include "panels/bound/SendPass.h"
#include "panels/bound/StagedBlock.h"
#include "presets/EffectRecord.h"

#include <juce_core/juce_core.h>

#include <vector>

// The VerinPro card's blocks as the page keeps them (UI block, user block, effect record,
// device info) and the send pass that writes the controls' changes back: after a button
// the UI block, then the echo, microphone and reverb blocks of the record; after a combo
// box the user block first and the UI block last. Each changed block is sent, 100 ms apart.
class VerinProBlocks
{
public:
    static constexpr size_t uiSize = HidCtrl::verinProUiSize;
    static constexpr size_t userSize = HidCtrl::verinProUserSize;
    static constexpr size_t recordSize = HidCtrl::effectRecordSize;

    // Bytes of the UI block that the page reads or writes.
    static constexpr size_t rateByte = 42;
    static constexpr size_t chargingByte = 43;
    static constexpr size_t aiChannelByte = 45;
    static constexpr size_t triggerByte = 61;
    static constexpr size_t customKeyByte = 62;
    static constexpr int customKeyCount = 6;
    // The user block's noise-reduction byte, after the eight coefficients.
    static constexpr size_t enhancedNoiseByte = 8;

    explicit VerinProBlocks (const HidCtrlLibrary& library, int pauseMs = SendPass::defaultPauseMs);

    // What the controls write through: a button's or a combo box's write runs its pass.
    ByteBlock& uiByButton() { return uiButtonWrites; }
    ByteBlock& uiByCombo() { return uiComboWrites; }
    ByteBlock& userByCombo() { return userComboWrites; }

    // The passes themselves, for handlers that change nothing through a control (scenes).
    void buttonPass() { pass.run (buttonOrder); }
    void comboPass() { pass.run (comboOrder); }

    // The card reported a block: both copies take it.
    void readDeviceInfo();
    void readUi();
    void readUser();
    void readRecord();

    // The card went away: every block zero, the sends still waiting dropped.
    void clear();

    // A preset chosen from the effect list: a microphone-only preset changes and sends
    // only the microphone block, any other the whole record.
    void sendPreset (const EffectRecord& preset);

    // The name of custom key `key` (0 to 5): its length byte, then at most 10 bytes of GBK.
    juce::String keyName (int key) const;

    // The card's effect as last read or sent.
    EffectRecord currentRecord() const { return EffectRecord (record.sent()); }

    const StagedBlock<uiSize>& ui() const { return uiBlock; }
    const StagedBlock<userSize>& user() const { return userBlock; }
    const HidCtrlLibrary::DeviceInfo& deviceInfo() const { return info; }
    const SendPass& sendPass() const { return pass; }

private:
    SendPass::Part uiPart();
    SendPass::Part userPart();
    SendPass::Part micPart();
    SendPass::Part reverbPart();
    SendPass::Part echoPart();

    const HidCtrlLibrary& library;
    HidCtrlLibrary::DeviceInfo info{};
    StagedBlock<uiSize> uiBlock;
    StagedBlock<userSize> userBlock;
    StagedBlock<recordSize> record;

    SendPass pass;
    std::vector<SendPass::Part> buttonOrder, comboOrder;
    PassTrigger uiButtonWrites, uiComboWrites, userComboWrites;
};
