// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The entry points of the card's device control libraries (hidctrllib_<model>.so), one
// library per card model, loaded with dlopen and resolved by these exact names. Buffers
// belong to the caller and have exactly the sizes below; a library never writes past them.
// Texts are GBK; results of sends are 0 on success and negative on failure.

#include <cstddef>
#include <cstdint>

namespace HidCtrl
{
inline constexpr size_t deviceInfoSize = 250; // model at 50, software version at 100, hardware version at 150
inline constexpr size_t modelOffset = 50;
inline constexpr size_t softwareVersionOffset = 100;
inline constexpr size_t hardwareVersionOffset = 150;
inline constexpr size_t versionTextSize = 50;

inline constexpr size_t tamselUiSize = 207;
inline constexpr size_t tamselUserSize = 7;
inline constexpr size_t verinUiSize = 207;
inline constexpr size_t verinUserSize = 7;
inline constexpr size_t marrowUiSize = 199;
inline constexpr size_t marrowUserSize = 10;
inline constexpr size_t verinProUiSize = 206;
inline constexpr size_t verinProUserSize = 9;

inline constexpr size_t effectRecordSize = 98; // VerinPro
inline constexpr size_t micBlockOffset = 0;
inline constexpr size_t micBlockSize = 26;
inline constexpr size_t reverbBlockOffset = 26;
inline constexpr size_t reverbBlockSize = 40;
inline constexpr size_t echoBlockOffset = 66;
inline constexpr size_t echoBlockSize = 32;
inline constexpr int sceneCount = 5;
inline constexpr size_t keyNameOffset = 74; // VerinPro key k (0..5): length byte at 74 + 11 k, then up to 10 bytes
inline constexpr size_t keyNameStride = 11;
inline constexpr size_t keyNameMaxBytes = 10;

inline constexpr size_t updateVersionSize = 20;
inline constexpr size_t updateDescriptionSize = 1024;

inline constexpr size_t korvoInfoSize = 512;    // serial number, zero-terminated UTF-16 (little-endian)
inline constexpr size_t korvoSettingsSize = 56; // 14 little-endian 32-bit words

inline constexpr int missingEntryPoint = -100; // what a caller counts when updateTexiao is absent
} // namespace HidCtrl

extern "C"
{
    // The card's events: 1 gone, 2 present, 3 UI block ready, 4 and 8 UI block changed,
    // 5 progress, 6 update found, 10 exchange timed out, 11 user block ready, 14 effect
    // record ready (VerinPro). Korvo: 1 and 2 unavailable, 3 settings ready, 4 present.
    // Called on the library's own thread.
    typedef void (*HidCtrlCallback) (int8_t code);

    // Tamsel, Verin, VerinPro and Marrow libraries.
    typedef int (*initHIDCtrlFn) (HidCtrlCallback callback);
    typedef int (*getDeviceInfoFn) (unsigned char* info250);
    typedef int (*getUIParaFn) (unsigned char* uiBlock);
    typedef int (*SendUIParaFn) (const unsigned char* uiBlock);
    typedef int (*getUserParaFn) (unsigned char* userBlock);
    typedef int (*SendUserParaFn) (const unsigned char* userBlock);
    typedef int (*getUpdateInfoFn) (int32_t* status, char* newVersion20, char* spare20, char* description1024);
    typedef int (*checkSpecUpdateFn) (const char* upgradeCode);
    // 1 when the upload was taken; then progress arrives as event 5.
    typedef int (*updateTexiaoFn) (int32_t slot, const char* path);

    // VerinPro library only. The block sends take the block's own bytes (26, 40 and 32).
    typedef int (*getUIParaF10Fn) (unsigned char* record98);
    typedef int (*SendUIParaF10MICFn) (const unsigned char* micBlock26);
    typedef int (*SendUIParaF10REBFn) (const unsigned char* reverbBlock40);
    typedef int (*SendUIParaF10ECHOFn) (const unsigned char* echoBlock32);
    typedef int (*SendUIParaF10SettingFn) (const unsigned char* record98);
    typedef int (*SaveF10SettingFn)();
    // operation 1 recalls scene n, 0 stores the current setting as scene n (n = 0..4).
    typedef int (*SetEnvFn) (int32_t operation, int32_t scene);

    // Korvo library.
    typedef int (*ExportedFunctionFn) (HidCtrlCallback callback);
    typedef int (*DeviceGetInfoFn) (unsigned char* info512);
    typedef int (*DeviceGetSettingFn) (unsigned char* settings56);
    typedef int (*ExportedFunction2Fn) (const unsigned char* settings56);

    int initHIDCtrl (HidCtrlCallback callback);
    int getDeviceInfo (unsigned char* info250);
    int getUIPara (unsigned char* uiBlock);
    int SendUIPara (const unsigned char* uiBlock);
    int getUserPara (unsigned char* userBlock);
    int SendUserPara (const unsigned char* userBlock);
    int getUpdateInfo (int32_t* status, char* newVersion20, char* spare20, char* description1024);
    int checkSpecUpdate (const char* upgradeCode);
    int updateTexiao (int32_t slot, const char* path);

    int getUIParaF10 (unsigned char* record98);
    int SendUIParaF10MIC (const unsigned char* micBlock26);
    int SendUIParaF10REB (const unsigned char* reverbBlock40);
    int SendUIParaF10ECHO (const unsigned char* echoBlock32);
    int SendUIParaF10Setting (const unsigned char* record98);
    int SaveF10Setting();
    int SetEnv (int32_t operation, int32_t scene);

    int ExportedFunction (HidCtrlCallback callback);
    int DeviceGetInfo (unsigned char* info512);
    int DeviceGetSetting (unsigned char* settings56);
    int ExportedFunction2 (const unsigned char* settings56);
}
