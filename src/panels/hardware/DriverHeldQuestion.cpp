// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/DriverHeldQuestion.h"

#include "device/CardEndpoints.h"
#include "panels/PanelHost.h"
#include "platform/Dialogs.h"
#include "platform/SoundSettings.h"
#include "platform/Utf8.h"
#include "skin/DrawnAlertScope.h"

namespace
{
constexpr int heldEndpoint = 1;
// The question runs a modal loop in which the card may leave and come back: it is asked
// once at a time.
bool asking = false;
} // namespace

void DriverHeldQuestion::askIfHeld (const juce::String& name1, const juce::String& name2)
{
    auto* host = PanelHost::getInstance();
    if (host == nullptr || host->isDriverOpen())
        return;
    if (asking || CardEndpoints::findCardEndpoint (name1, name2) != heldEndpoint)
        return;
    bool accepted = false;
    {
        const juce::ScopedValueSetter<bool> askingNow (asking, true);
        DrawnAlertScope drawn;
        accepted = Dialogs::get().confirmWithButtons (
            juce::MessageBoxIconType::InfoIcon, utf8 ("提示"),
            utf8 ("驱动被占用，请到 设备管理器-->声音、视频和游戏控制器里面禁用类似 \"HD Audio Driver for "
                  "Display Audio\"这样的设备"),
            utf8 ("打开设备管理器"), utf8 ("不不不"));
    }
    if (accepted)
        SoundSettings::get().open();
}
