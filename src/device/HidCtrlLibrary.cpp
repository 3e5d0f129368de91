// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/HidCtrlLibrary.h"

#include "device/CardFamilies.h"

#include "platform/DebugLog.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedLibrary.h"

#include <cstdio>

namespace
{
// Function is deduced from the slot, so the field's declared type decides the signature. A symbol
// lookup goes by name only, so that type has to match what the library exports.
template <typename Function> void resolve (void* handle, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function> (SharedLibrary::symbol (handle, name));
}

// No entry point is required here: each lookup stands alone, and the wrappers test their own
// pointer before calling. The strings have to match the exported names exactly, including case.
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
    return loadFile (ProgramFolder::child (fileName));
}

HidCtrlLibrary HidCtrlLibrary::loadFile (const juce::File& file)
{
    // Never closed: the library's own thread may call back at any time until the program ends.
    void* handle = SharedLibrary::open (file);
    if (handle == nullptr)
    {
        DebugLog::write ("load hidctrllib fail");
        return {};
    }
    // Loaded means that the file opened, not that every symbol was found, so isLoaded() says
    // nothing about a particular entry point.
    return HidCtrlLibrary (resolveAll (handle));
}

void HidCtrlLibrary::init (HidCtrlCallback callback) const
{
    // initHIDCtrl wins when a library has both names; with neither, the callback is not handed
    // over.
    if (table.initHIDCtrl != nullptr)
        table.initHIDCtrl (callback);
    else if (table.ExportedFunction != nullptr)
        table.ExportedFunction (callback);
}

void HidCtrlLibrary::getDeviceInfo (DeviceInfo& info) const
{
    // Zeroed before the null test, so a missing entry point yields all zeros instead of the
    // caller's old bytes.
    info.fill (0);
    if (table.getDeviceInfo != nullptr)
        table.getDeviceInfo (info.data());
}

// Nothing is cleared here: without the entry point, status and the three buffers keep what the
// caller put in them. FirmwareUpgrade::updateFound zeroes its buffers before calling.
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
    // The return value carries the outcome to the caller, unlike the send methods, which only
    // print theirs.
    if (table.updateTexiao == nullptr)
        return HidCtrl::missingEntryPoint;
    return table.updateTexiao (slot, path);
}

void HidCtrlLibrary::saveF10Setting() const
{
    if (table.SaveF10Setting != nullptr)
        table.SaveF10Setting();
}

void HidCtrlLibrary::deviceGetInfo (KorvoInfo& info) const
{
    info.fill (0);
    if (table.DeviceGetInfo != nullptr)
        table.DeviceGetInfo (info.data());
}

// Unlike deviceGetInfo, the record is not zeroed first, so it keeps the caller's contents when the
// entry point is missing.
void HidCtrlLibrary::deviceGetSetting (KorvoSettings& settings) const
{
    if (table.DeviceGetSetting != nullptr)
        table.DeviceGetSetting (settings.data());
}

void HidCtrlLibrary::exportedFunction2 (const KorvoSettings& settings) const
{
    // The result is printed and goes no further; the caller gets no sign of whether the send
    // worked.
    if (table.ExportedFunction2 != nullptr)
        logSendResult ("ExportedFunction2", table.ExportedFunction2 (settings.data()));
}

void HidCtrlLibrary::getUIParaF10 (EffectBytes& record) const
{
    if (table.getUIParaF10 != nullptr)
        table.getUIParaF10 (record.data());
}

void HidCtrlLibrary::sendUIParaF10MIC (const MicBytes& block) const
{
    if (table.SendUIParaF10MIC != nullptr)
        logSendResult ("SendUIParaF10MIC", table.SendUIParaF10MIC (block.data()));
}

void HidCtrlLibrary::sendUIParaF10REB (const ReverbBytes& block) const
{
    if (table.SendUIParaF10REB != nullptr)
        logSendResult ("SendUIParaF10REB", table.SendUIParaF10REB (block.data()));
}

void HidCtrlLibrary::sendUIParaF10ECHO (const EchoBytes& block) const
{
    if (table.SendUIParaF10ECHO != nullptr)
        logSendResult ("SendUIParaF10ECHO", table.SendUIParaF10ECHO (block.data()));
}

// Takes the same record type that getUIParaF10 fills, so a record can be read, changed and sent
// back whole.
void HidCtrlLibrary::sendUIParaF10Setting (const EffectBytes& record) const
{
    if (table.SendUIParaF10Setting != nullptr)
        logSendResult ("SendUIParaF10Setting", table.SendUIParaF10Setting (record.data()));
}

void HidCtrlLibrary::setEnv (int32_t operation, int32_t scene) const
{
    if (table.SetEnv != nullptr)
        logSendResult ("SetEnv", table.SetEnv (operation, scene));
}

// Writes to standard output, not to DebugLog, for example "SetEnv result 0". The senders call it
// only after a real call, so a missing entry point prints no line.
void HidCtrlLibrary::logSendResult (const char* entryPoint, int result)
{
    std::printf ("%s result %d\n", entryPoint, result);
}

HidCtrlLibrary HidCtrlLibrary::loadFor (CardModel model)
{
    const auto file = CardFamilies::of (model).libraryFile;
    // The length is passed along with the pointer, so the name needs no terminating zero.
    return load (juce::String (file.data(), file.size()));
}
