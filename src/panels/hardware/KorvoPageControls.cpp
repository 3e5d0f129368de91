// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/KorvoPageControls.h"

#include "panels/hardware/CardPageStyle.h"

// Creates the Korvo page's captions, two volume sliders and mode list at fixed places. The
// constructor only styles and positions them, and attach then makes them visible children of a
// page, which must not outlive this object's use of them.
KorvoPageControls::KorvoPageControls()
{
    labels.push_back (CardPageStyle::caption ("话筒音量：", {20, 30, 80, 26}));
    CardPageStyle::volumeSlider (microphone, "microphone", 15.0, {100, 30, 160, 26});
    labels.push_back (CardPageStyle::caption ("监听音量：", {290, 30, 80, 26}));
    CardPageStyle::volumeSlider (monitor, "monitor", 15.0, {370, 30, 160, 26});

    labels.push_back (CardPageStyle::caption ("模式：", {20, 86, 80, 26}));
    // The order sets the ids 1 to 6, and KorvoSettings relies on the sixth being the software
    // rack.
    CardPageStyle::comboItems (mode, "mode", {"音乐", "聊天", "听湿录干", "唱歌", "喊麦", "软件机架"},
                               {100, 86, 100, 26});
    labels.push_back (CardPageStyle::hint ("这里选择模式会重置软件模式和硬件模式的声音路由\n"
                                           "按声卡按键改变模式，不会改变声音路由",
                                           {210, 86, 550, 52}));
}

void KorvoPageControls::attach (juce::Component& page)
{
    for (auto& label : labels)
        page.addAndMakeVisible (*label);
    for (juce::Component* control : std::initializer_list<juce::Component*>{&microphone, &monitor, &mode})
        page.addAndMakeVisible (control);
}
