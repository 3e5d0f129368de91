// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/VerinProControls.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int coefficientItems = 25;

void styleToggle (juce::ToggleButton& toggle, const char* text, const char* id, juce::LookAndFeel& look,
                  juce::Rectangle<int> bounds)
{
    toggle.setButtonText (utf8 (text));
    toggle.setComponentID (id);
    toggle.setLookAndFeel (&look);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    toggle.setClickingTogglesState (true);
    toggle.setBounds (bounds);
}

juce::String coefficientText (int id)
{
    char text[16];
    std::snprintf (text, sizeof (text), "%1.1f", id * 0.2);
    return juce::String (text) + utf8 ("倍");
}

bool contains (const std::vector<juce::Component*>& group, const juce::Component* c)
{
    return std::find (group.begin(), group.end(), c) != group.end();
}
} // namespace

VerinProControls::VerinProControls()
{
    tabLook.setImages ("hdbt\\2.jpg", "hdbt\\4.jpg", "hdbt\\3.jpg", "hdbt\\1.jpg");
    switchLook.setImages ("switch68\\2.png", "switch68\\4.png", "switch68\\3.png", "switch68\\1.png");
    styleToggle (generalTab, "常规设置", "generalTab", tabLook, {16, 0, 400, 24});
    styleToggle (advancedTab, "高级设置", "advancedTab", tabLook, {416, 0, 400, 24});
    buildGeneralTab();
    buildAdvancedTab();

    phoneLabel.setComponentID ("phoneLabel");
    phoneLabel.setText (utf8 ("手机接口只有升级功能！"), juce::dontSendNotification);
    phoneLabel.setFont (juce::Font (22.0f, juce::Font::plain));
    phoneLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    phoneLabel.setJustificationType (juce::Justification::centred);
    phoneLabel.setBounds (20, 110, 793, 60);
}

VerinProControls::~VerinProControls()
{
    for (auto* toggle : {&generalTab, &advancedTab, &cd, &dvd, &chargingOn, &chargingOff})
        toggle->setLookAndFeel (nullptr);
    for (auto& key : customKeys)
        key.setLookAndFeel (nullptr);
}

juce::Label& VerinProControls::addLabel (const char* text, juce::Rectangle<int> bounds,
                                         std::vector<juce::Component*>& group)
{
    auto label = std::make_unique<juce::Label> (juce::String(), utf8 (text));
    label->setFont (juce::Font (15.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setJustificationType (juce::Justification::centredRight);
    label->setBounds (bounds);
    group.push_back (label.get());
    labels.push_back (std::move (label));
    return *labels.back();
}

void VerinProControls::buildGeneralTab()
{
    addLabel ("采样率：", {20, 40, 80, 26}, generalControls);
    styleToggle (cd, "CD", "rateCd", switchLook, {100, 40, 68, 26});
    styleToggle (dvd, "DVD", "rateDvd", switchLook, {176, 40, 68, 26});
    addLabel ("声卡充电：", {264, 40, 80, 26}, generalControls);
    styleToggle (chargingOn, "  打开", "chargingOn", switchLook, {344, 40, 68, 26});
    styleToggle (chargingOff, "  关闭", "chargingOff", switchLook, {420, 40, 68, 26});
    for (auto* toggle : {&cd, &dvd, &chargingOn, &chargingOff})
        generalControls.push_back (toggle);

    addLabel ("AI消音通道：", {500, 40, 110, 26}, generalControls);
    aiChannel.setComponentID ("aiChannel");
    aiChannel.setAlpha (0.7f);
    aiChannel.addItem (utf8 ("消电脑播放"), 1);
    aiChannel.addItem (utf8 ("消蓝牙和外接伴奏"), 2);
    aiChannel.addItem (utf8 ("智能模式"), 3);
    aiChannel.setBounds (610, 40, 170, 26);
    generalControls.push_back (&aiChannel);

    for (size_t i = 0; i < customKeys.size(); ++i)
    {
        auto& key = customKeys[i];
        const int n = static_cast<int> (i) + 1;
        key.setButtonText (utf8 ("自定义") + juce::String (n));
        key.setComponentID ("customKey" + juce::String (n));
        key.setLookAndFeel (&keyLook);
        key.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        key.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff5bcbfb));
        key.setBounds (20 + static_cast<int> (i) * 136, 80, 114, 46);
        generalControls.push_back (&key);
    }

    addLabel ("升级进度：", {110, 300, 80, 26}, generalControls);
    upgradeControls.push_back (generalControls.back());
    addLabel ("升级码：", {530, 300, 80, 26}, generalControls);
    upgradeControls.push_back (generalControls.back());
}

void VerinProControls::buildAdvancedTab()
{
    const char* const names[coefficientCount] = {"伴奏输入系数：", "伴奏录音系数：", "话筒输入系数：",
                                                 "话筒录音系数：", "数字播放系数：", "数字录音系数：",
                                                 "乐器输入系数：", "练唱灵敏系数："};
    for (size_t i = 0; i < coefficientCount; ++i)
    {
        const int column = static_cast<int> (i % 2);
        const int y = 54 + static_cast<int> (i / 2) * 46;
        auto& label = addLabel (names[i], {20 + column * 260, y, 120, 26}, advancedControls);

        auto& combo = coefficients[i];
        combo.setComponentID ("coefficient" + juce::String (static_cast<int> (i)));
        combo.setAlpha (0.7f);
        for (int id = 1; id <= coefficientItems; ++id)
            combo.addItem (coefficientText (id), id);
        combo.setSelectedId (1, juce::dontSendNotification);
        combo.setBounds (140 + column * 260, y, 120, 26);
        advancedControls.push_back (&combo);
        if (i == practiceCoefficient)
            practiceControls = {&label, &combo};
    }

    auto& label = addLabel ("降噪是否增强:", {20, 238, 120, 26}, advancedControls);
    enhancedNoise.setComponentID ("enhancedNoise");
    enhancedNoise.setAlpha (0.7f);
    enhancedNoise.addItem (utf8 ("否"), 1);
    enhancedNoise.addItem (utf8 ("是"), 2);
    enhancedNoise.setBounds (140, 238, 120, 26);
    advancedControls.push_back (&enhancedNoise);
    noiseControls = {&label, &enhancedNoise};
}

void VerinProControls::addGeneral (juce::Component& control, bool upgrade)
{
    generalControls.push_back (&control);
    if (upgrade)
        upgradeControls.push_back (&control);
}

void VerinProControls::attach (juce::Component& page)
{
    for (auto* tab : {&generalTab, &advancedTab})
        page.addChildComponent (*tab);
    for (auto* c : generalControls)
        page.addAndMakeVisible (c);
    for (auto* c : advancedControls)
        page.addChildComponent (c);
    page.addChildComponent (phoneLabel);
}

void VerinProControls::showTab (Tab tab, const VersionState& versions)
{
    for (auto* c : generalControls)
        c->setVisible (tab == Tab::general);
    for (auto* c : advancedControls)
    {
        bool shown = tab == Tab::advanced;
        if (contains (practiceControls, c))
            shown = shown && versions.showsPracticeSensitivity();
        if (contains (noiseControls, c))
            shown = shown && versions.showsEnhancedNoiseReduction();
        c->setVisible (shown);
    }
    phoneLabel.setVisible (false);
}

void VerinProControls::showPhoneMode()
{
    setTabsVisible (false);
    for (auto* c : generalControls)
        c->setVisible (contains (upgradeControls, c));
    for (auto* c : advancedControls)
        c->setVisible (false);
    phoneLabel.setVisible (true);
}

void VerinProControls::setTabsVisible (bool visible)
{
    generalTab.setVisible (visible);
    advancedTab.setVisible (visible);
}
