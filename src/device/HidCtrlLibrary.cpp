// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/HidCtrlLibrary.h"

#include "device/CardFamilies.h"

#include "platform/DebugLog.h"
#include "platform/ProgramFolder.h"

#include <cstdio>
#include <dlfcn.h>

namespace
{
template <typename Function> void resolve (void* handle, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function> (::dlsym (handle, name));
}

HidCtrlEntryPoints resolveAll (void* handle)
{
    HidCtrlEntryPoints e;
    resolve (handle, "initHIDCtrl", e.initHIDCtrl);
    resolve (handle, "getDeviceInfo", e.getDeviceInfo);
    resolve (handle, "getUIPara", e.getUIPara);
    resolve (handle, "SendUIPara", e.SendUIPara);
    resolve (handle, "getUserPara", e.getUserPara);
    resolve (handle, "SendUserPara", e.SendUserPara);
    resolve (handle, "getUpdateInfo", e.getUpdateInfo);
    resolve (handle, "checkSpecUpdate", e.checkSpecUpdate);
    resolve (handle, "updateTexiao", e.updateTexiao);
    resolve (handle, "getUIParaF10", e.getUIParaF10);
    resolve (handle, "SendUIParaF10MIC", e.SendUIParaF10MIC);
    resolve (handle, "SendUIParaF10REB", e.SendUIParaF10REB);
    resolve (handle, "SendUIParaF10ECHO", e.SendUIParaF10ECHO);
    resolve (handle, "SendUIParaF10Setting", e.SendUIParaF10Setting);
    resolve (handle, "SaveF10Setting", e.SaveF10Setting);
    resolve (handle, "SetEnv", e.SetEnv);
    resolve (handle, "ExportedFunction", e.ExportedFunction);
    resolve (handle, "DeviceGetInfo", e.DeviceGetInfo);
    resolve (handle, "DeviceGetSetting", e.DeviceGetSetting);
    resolve (handle, "ExportedFunction2", e.ExportedFunction2);
    return e;
}
} // namespace

HidCtrlLibrary HidCtrlLibrary::load (const juce::String& fileName)
{
    const auto path = ProgramFolder::child (fileName).getFullPathName();
    // Never closed: the library's own thread may call back at any time until the program ends.
    void* handle = ::dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        DebugLog::write ("load hidctrllib fail");
        return {};
    }
    return HidCtrlLibrary (resolveAll (handle));
}

void HidCtrlLibrary::init (HidCtrlCallback callback) const
{
    if (table.initHIDCtrl != nullptr)
        table.initHIDCtrl (callback);
    else if (table.ExportedFunction != nullptr)
        table.ExportedFunction (callback);
}

void HidCtrlLibrary::getDeviceInfo (DeviceInfo& info) const
{
    info.fill (0);
    if (table.getDeviceInfo != nullptr)
        table.getDeviceInfo (info.data());
}

void HidCtrlLibrary::getUpdateInfo (int32_t& status, VersionText& newVersion, VersionText& spare,
                                    Description& description) const
{
    if (table.getUpdateInfo != nullptr)
        table.getUpdateInfo (&status, newVersion.data(), spare.data(), description.data());
}

void HidCtrlLibrary::checkSpecUpdate (const char* upgradeCode) const
{
    if (table.checkSpecUpdate != nullptr)
        table.checkSpecUpdate (upgradeCode);
}

int HidCtrlLibrary::updateTexiao (int32_t slot, const char* path) const
{
    if (table.updateTexiao == nullptr)
        return HidCtrl::missingEntryPoint;
    return table.updateTexiao (slot, path);
}

void HidCtrlLibrary::saveF10Setting() const
{
    if (table.SaveF10Setting != nullptr)
        table.SaveF10Setting();
}

void HidCtrlLibrary::logSendResult (const char* entryPoint, int result)
{
    std::printf ("%s result %d\n", entryPoint, result);
}

HidCtrlLibrary HidCtrlLibrary::loadFor (CardModel model)
{
    const auto file = CardFamilies::of (model).libraryFile;
    return load (juce::String (file.data(), file.size()));
}
