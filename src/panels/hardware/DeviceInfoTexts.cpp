// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/DeviceInfoTexts.h"

#include "platform/AnsiText.h"
#include "platform/Utf8.h"

namespace
{
// Cuts the model and the two version texts out of a device info block, each decoded from a field
// of versionTextSize bytes at its own offset, and joins them into one description.
juce::String ansiAt (const HidCtrlLibrary::DeviceInfo& info, size_t offset)
{
    return AnsiText::toString (reinterpret_cast<const char*> (info.data() + offset), HidCtrl::versionTextSize);
}
} // namespace

DeviceInfoTexts DeviceInfoTexts::from (const HidCtrlLibrary::DeviceInfo& info)
{
    // The order follows the struct's fields: model, software version, hardware version.
    return {ansiAt (info, HidCtrl::modelOffset), ansiAt (info, HidCtrl::softwareVersionOffset),
            ansiAt (info, HidCtrl::hardwareVersionOffset)};
}

juce::String DeviceInfoTexts::description() const
{
    return utf8 ("声卡版本:硬件版本(") + hardwareVersion + utf8 ("),软件版本(") + softwareVersion + utf8 ("),型号(") +
           model + ")";
}
