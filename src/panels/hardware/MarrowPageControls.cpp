// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/MarrowPageControls.h"

#include "panels/hardware/CardPageStyle.h"

namespace
{
// The second switch of a pair stands 92 pixels right of the first.
constexpr int pairStep = 92;
} // namespace

// The controls get their looks, texts and places here, but they have no parent until attach(). The
// upgrade's controls are reached through the stored reference, so the FirmwareUpgrade must outlive
// this object.
MarrowPageControls::MarrowPageControls (FirmwareUpgrade& firmwareUpgrade) : firmware (firmwareUpgrade)
{
    // Loaded before buildSwitches() hands this look to the twelve switches.
    CardPageStyle::loadSwitchImages (switchLook);

    // Captions are 80 wide and each control starts where its caption ends: 20 + 80 = 100 for the
    // microphone, 290 + 80 = 370 for the monitor.
    labels.push_back (CardPageStyle::caption ("话筒音量：", {20, 30, 80, 26}));
    CardPageStyle::volumeSlider (microphone, "microphone", 9.0, {100, 30, 160, 26});
    labels.push_back (CardPageStyle::caption ("监听音量：", {290, 30, 80, 26}));
    CardPageStyle::volumeSlider (monitor, "monitor", 9.0, {370, 30, 160, 26});

    buildSwitches();

    labels.push_back (CardPageStyle::caption ("降噪设置：", {20, 198, 80, 26}));
    // Off is listed first, so noise reduction level n stands at index n of this list.
    CardPageStyle::comboItems (noise, "noise", {"降噪关闭", "降噪等级1", "降噪等级2", "降噪等级3", "降噪等级4"},
                               {100, 198, 100, 26});
    labels.push_back (CardPageStyle::caption ("模式：", {230, 198, 80, 26}));
    CardPageStyle::comboItems (mode, "mode", {"原声", "流行", "专业", "直播", "自定义", "软件机架"},
                               {310, 198, 100, 26});
    // The note tells the user that choosing a mode here resets the sound routing, while the remote
    // control and the card's keys leave it alone. It is 52 high, two 26-pixel rows for its two
    // lines.
    labels.push_back (CardPageStyle::hint ("这里选择模式会重置软件模式和硬件模式的声音路由\n"
                                           "按遥控器和声卡按键改变模式，不会改变声音路由",
                                           {420, 198, 550, 52}));

    // The upgrade row starts at 254, just below the note, which ends at 198 + 52 = 250.
    placeFirmware();
}

// One table row describes a whole pair, so a new pair needs only a row here and its two buttons in
// attach(). The captions stand in three columns 270 apart (20, 290, 560) and two rows (86 and
// 142). The last loop disables the first three pairs and does not touch the other three.
void MarrowPageControls::buildSwitches()
{
    struct Pair
    {
        const char* caption;
        juce::Point<int> at; // of the caption; the switches follow it
        // References, so the loop sets up the member buttons themselves; a JUCE button cannot be
        // copied.
        juce::ToggleButton& first;
        const char* firstText;
        const char* firstId;
        juce::ToggleButton& second;
        const char* secondText;
        const char* secondId;
    };
    // In the four off/on pairs the off switch comes first; the channel and power pairs start with
    // two channels and automatic.
    const Pair pairs[] = {
        {"录音通道：", {20, 86}, channelsTwo, "  2通道", "channelsTwo", channelsFour, "  4通道", "channelsFour"},
        {"幻象电源：", {290, 86}, phantomOff, "  关闭", "phantomOff", phantomOn, "  打开", "phantomOn"},
        {"电源模式：", {560, 86}, powerAuto, "  自动", "powerAuto", powerAlwaysOn, "  常开", "powerAlwaysOn"},
        {"提 示 音：", {20, 142}, promptOff, "  关闭", "promptOff", promptOn, "  打开", "promptOn"},
        {"蓝牙伴奏：", {290, 142}, bluetoothOff, "  关闭", "bluetoothOff", bluetoothOn, "  打开", "bluetoothOn"},
        {"声卡充电：", {560, 142}, chargingOff, "  关闭", "chargingOff", chargingOn, "  打开", "chargingOn"},
    };
    for (const auto& pair : pairs)
    {
        labels.push_back (CardPageStyle::caption (pair.caption, {pair.at.x, pair.at.y, 80, 26}));
        // For the phantom pair at {290, 86} the first switch lands at x 370 and the second at 370
        // + 92 = 462.
        const juce::Point<int> first{pair.at.x + 80, pair.at.y};
        CardPageStyle::switchToggle (pair.first, pair.firstText, pair.firstId, switchLook, first);
        CardPageStyle::switchToggle (pair.second, pair.secondText, pair.secondId, switchLook,
                                     first + juce::Point<int> (pairStep, 0));
    }
    // Allowed only by the card's model and firmware.
    for (auto* toggle : {&channelsTwo, &channelsFour, &phantomOff, &phantomOn, &powerAuto, &powerAlwaysOn})
        toggle->setEnabled (false);
}

// The code editor, the two buttons and the progress bar belong to the FirmwareUpgrade; they only
// get their places here, and just the two captions are created.
void MarrowPageControls::placeFirmware()
{
    labels.push_back (CardPageStyle::caption ("升级码：", {20, 254, 80, 26}));
    // Gaps of 10 pixels separate the row's parts: the editor ends at 180 and the check button
    // starts at 190, which ends at 270 before the start button at 280.
    firmware.getCodeEditor().setBounds (100, 254, 80, 26);
    firmware.getCheckButton().setBounds (190, 254, 80, 26);
    firmware.getStartButton().setBounds (280, 254, 80, 26);
    labels.push_back (CardPageStyle::caption ("升级进度：", {370, 254, 80, 26}));
    firmware.getProgressBar().setBounds (450, 254, 300, 26);
}

// The page becomes the parent but not the owner: the controls stay members here or in the
// FirmwareUpgrade. A JUCE component has one parent at a time, so attaching to a second page would
// take them away from the first.
void MarrowPageControls::attach (juce::Component& page)
{
    for (auto& label : labels)
        page.addAndMakeVisible (*label);
    // The element type is spelled out because the pointers have different types, from which a
    // braced list could not deduce one. A control left out of this list gets no parent and never
    // appears.
    for (juce::Component* control : std::initializer_list<juce::Component*>{&microphone,
                                                                            &monitor,
                                                                            &channelsTwo,
                                                                            &channelsFour,
                                                                            &phantomOff,
                                                                            &phantomOn,
                                                                            &powerAuto,
                                                                            &powerAlwaysOn,
                                                                            &promptOff,
                                                                            &promptOn,
                                                                            &bluetoothOff,
                                                                            &bluetoothOn,
                                                                            &chargingOff,
                                                                            &chargingOn,
                                                                            &noise,
                                                                            &mode,
                                                                            &firmware.getCodeEditor(),
                                                                            &firmware.getCheckButton(),
                                                                            &firmware.getStartButton(),
                                                                            &firmware.getProgressBar()})
        page.addAndMakeVisible (control);
}
