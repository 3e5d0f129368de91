// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardModel.h"
#include "device/HidCtrlEntryPoints.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// One card model's device control library, bound once and never unloaded. Every call is
// skipped while its entry point is missing, so a page without its library stays inert.
class HidCtrlLibrary
{
public:
    using DeviceInfo = std::array<uint8_t, HidCtrl::deviceInfoSize>;
    using VersionText = std::array<char, HidCtrl::updateVersionSize>;
    using Description = std::array<char, HidCtrl::updateDescriptionSize>;
    using KorvoInfo = std::array<uint8_t, HidCtrl::korvoInfoSize>;
    using KorvoSettings = std::array<uint8_t, HidCtrl::korvoSettingsSize>;
    using EffectBytes = std::array<uint8_t, HidCtrl::effectRecordSize>;
    using MicBytes = std::array<uint8_t, HidCtrl::micBlockSize>;
    using ReverbBytes = std::array<uint8_t, HidCtrl::reverbBlockSize>;
    using EchoBytes = std::array<uint8_t, HidCtrl::echoBlockSize>;

    // No library: every call is skipped.
    HidCtrlLibrary() = default;
    explicit HidCtrlLibrary (const HidCtrlEntryPoints& entries) : table (entries), loaded (true) {}

    // Loads the named file ("hidctrllib_tamsel.so") from the program folder and resolves
    // every entry point it has; writes "load hidctrllib fail" when it cannot be loaded.
    static HidCtrlLibrary load (const juce::String& fileName);
    // Loads the library at that path; safe on any thread.
    static HidCtrlLibrary loadFile (const juce::File& file);
    // Loads the library of a card family.
    static HidCtrlLibrary loadFor (CardModel model);

    bool isLoaded() const { return loaded; }
    const HidCtrlEntryPoints& entryPoints() const { return table; }

    // Hands the library its event callback ("initHIDCtrl", or "ExportedFunction" for Korvo).
    void init (HidCtrlCallback callback) const;

    void getDeviceInfo (DeviceInfo& info) const;

    template <size_t N> void getUIPara (std::array<uint8_t, N>& block) const
    {
        if (table.getUIPara != nullptr)
            table.getUIPara (block.data());
    }

    template <size_t N> void sendUIPara (const std::array<uint8_t, N>& block) const
    {
        if (table.SendUIPara != nullptr)
            logSendResult ("SendUIPara", table.SendUIPara (block.data()));
    }

    template <size_t N> void getUserPara (std::array<uint8_t, N>& block) const
    {
        if (table.getUserPara != nullptr)
            table.getUserPara (block.data());
    }

    template <size_t N> void sendUserPara (const std::array<uint8_t, N>& block) const
    {
        if (table.SendUserPara != nullptr)
            logSendResult ("SendUserPara", table.SendUserPara (block.data()));
    }

    void getUpdateInfo (int32_t& status, VersionText& newVersion, VersionText& spare, Description& description) const;

    // The code is a zero-terminated GBK text.
    void checkSpecUpdate (const char* upgradeCode) const;

    // 1 when the card took the file; HidCtrl::missingEntryPoint when the library lacks it.
    int updateTexiao (int32_t slot, const char* path) const;

    void saveF10Setting() const;

    // Korvo library: the serial number block ("DeviceGetInfo", zeroed first), the settings
    // record ("DeviceGetSetting") and the record for the card to take ("ExportedFunction2").
    void deviceGetInfo (KorvoInfo& info) const;
    void deviceGetSetting (KorvoSettings& settings) const;
    void exportedFunction2 (const KorvoSettings& settings) const;
    // The VerinPro card's effect record: read whole, sent by block or whole.
    void getUIParaF10 (EffectBytes& record) const;
    void sendUIParaF10MIC (const MicBytes& block) const;
    void sendUIParaF10REB (const ReverbBytes& block) const;
    void sendUIParaF10ECHO (const EchoBytes& block) const;
    void sendUIParaF10Setting (const EffectBytes& record) const;
    // Scenes: operation 1 recalls scene n, 0 stores the card's setting as scene n (0..4).
    void setEnv (int32_t operation, int32_t scene) const;

private:
    static void logSendResult (const char* entryPoint, int result);

    HidCtrlEntryPoints table;
    bool loaded = false;
};
