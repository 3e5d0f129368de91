// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/HidCtrlLib.h"

// The entry points of one device control library; a missing one stays null and its calls
// are skipped. Unit tests fill the table with fakes.
struct HidCtrlEntryPoints
{
    initHIDCtrlFn initHIDCtrl = nullptr;
    getDeviceInfoFn getDeviceInfo = nullptr;
    getUIParaFn getUIPara = nullptr;
    SendUIParaFn SendUIPara = nullptr;
    getUserParaFn getUserPara = nullptr;
    SendUserParaFn SendUserPara = nullptr;
    getUpdateInfoFn getUpdateInfo = nullptr;
    checkSpecUpdateFn checkSpecUpdate = nullptr;
    updateTexiaoFn updateTexiao = nullptr;

    getUIParaF10Fn getUIParaF10 = nullptr;
    SendUIParaF10MICFn SendUIParaF10MIC = nullptr;
    SendUIParaF10REBFn SendUIParaF10REB = nullptr;
    SendUIParaF10ECHOFn SendUIParaF10ECHO = nullptr;
    SendUIParaF10SettingFn SendUIParaF10Setting = nullptr;
    SaveF10SettingFn SaveF10Setting = nullptr;
    SetEnvFn SetEnv = nullptr;

    ExportedFunctionFn ExportedFunction = nullptr;
    DeviceGetInfoFn DeviceGetInfo = nullptr;
    DeviceGetSettingFn DeviceGetSetting = nullptr;
    ExportedFunction2Fn ExportedFunction2 = nullptr;
};
