// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/StandardPageControls.h"
#include "platform/Utf8.h"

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
} // namespace

StandardPageControls::StandardPageControls (int customButtonCount, std::unique_ptr<juce::Slider> strengthSlider,
                                            FirmwareUpgrade& firmwareUpgrade)
    : strength (std::move (strengthSlider)), firmware (firmwareUpgrade)
{
    tabLook.setImages ("hdbt\\2.jpg", "hdbt\\4.jpg", "hdbt\\3.jpg", "hdbt\\1.jpg");
    switchLook.setImages ("switch68\\2.png", "switch68\\4.png", "switch68\\3.png", "switch68\\1.png");
    styleToggle (normalTab, "常规设置", "normalTab", tabLook, {16, 0, 400, 24});
    styleToggle (advancedTab, "高级设置", "advancedTab", tabLook, {416, 0, 400, 24});
    buildNormalTab (customButtonCount);
    buildAdvancedTab();
}

juce::Label& StandardPageControls::addLabel (const char* text, juce::Rectangle<int> bounds, bool normalTab)
{
    auto label = std::make_unique<juce::Label> (juce::String(), utf8 (text));
    label->setFont (juce::Font (15.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setJustificationType (juce::Justification::centredRight);
    label->setBounds (bounds);
    (normalTab ? normalControls : advancedControls).push_back (label.get());
    labels.push_back (std::move (label));
    return *labels.back();
}

void StandardPageControls::buildNormalTab (int customButtonCount)
{
    addLabel ("电音幅度：", {20, 54, 80, 26}, true);
    strength->setComponentID ("strength");
    strength->setSliderStyle (juce::Slider::LinearBar);
    strength->setRange (1.0, 20.0, 1.0);
    strength->setTextBoxIsEditable (false);
    strength->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    strength->setColour (juce::Slider::thumbColourId, juce::Colour (0xff579fe8));
    strength->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff142945));
    strength->setBounds (100, 54, 160, 26);
    normalControls.push_back (strength.get());

    addLabel ("声卡充电：", {290, 54, 80, 26}, true);
    styleToggle (chargingOff, "  关闭", "chargingOff", switchLook, {370, 54, 68, 26});
    styleToggle (chargingOn, "  打开", "chargingOn", switchLook, {462, 54, 68, 26});
    addLabel ("采样率：", {290, 110, 80, 26}, true);
    styleToggle (cd, "CD", "rateCd", switchLook, {370, 110, 68, 26});
    styleToggle (dvd, "DVD", "rateDvd", switchLook, {462, 110, 68, 26});
    styleToggle (cdDvd, "CD+DVD", "rateCdDvd", switchLook, {554, 110, 68, 26});
    for (auto* toggle : {&chargingOff, &chargingOn, &cd, &dvd, &cdDvd})
    {
        toggle->setEnabled (false);
        normalControls.push_back (toggle);
    }

    for (int n = 1; n <= customButtonCount; ++n)
    {
        auto button = std::make_unique<juce::TextButton> (utf8 ("自定义") + juce::String (n));
        button->setComponentID ("custom" + juce::String (n));
        button->setLookAndFeel (&effectLook);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff5bcbfb));
        button->setBounds (20 + (n - 1) * 136, 166, 114, 46);
        normalControls.push_back (button.get());
        customButtons.push_back (std::move (button));
    }

    firmware.getStartButton().setBounds (20, 300, 80, 26);
    addLabel ("升级进度：", {110, 300, 80, 26}, true);
    firmware.getProgressBar().setBounds (190, 300, 300, 26);
    addLabel ("升级码：", {530, 300, 80, 26}, true);
    firmware.getCodeEditor().setBounds (610, 300, 80, 26);
    firmware.getCheckButton().setBounds (700, 300, 80, 26);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&firmware.getStartButton(), &firmware.getProgressBar(),
                                                 &firmware.getCodeEditor(), &firmware.getCheckButton()})
        normalControls.push_back (c);
}

void StandardPageControls::buildAdvancedTab()
{
    const char* const names[coefficientCount] = {"伴奏输入系数：", "伴奏录音系数：", "话筒输入系数：", "话筒录音系数：",
                                                 "数字播放系数：", "数字录音系数：", "混响大小系数："};
    for (size_t i = 0; i < coefficientCount; ++i)
    {
        const int column = static_cast<int> (i % 2);
        const int y = 54 + static_cast<int> (i / 2) * 46;
        addLabel (names[i], {20 + column * 260, y, 120, 26}, false);

        auto& combo = coefficients[i];
        combo.setComponentID ("coefficient" + juce::String (static_cast<int> (i)));
        combo.setAlpha (0.7f);
        for (int id = 1; id <= coefficientItems; ++id)
            combo.addItem (coefficientText (id), id);
        combo.setSelectedId (1, juce::dontSendNotification);
        combo.setBounds (140 + column * 260, y, 120, 26);
        advancedControls.push_back (&combo);
    }
}

void StandardPageControls::attach (juce::Component& page)
{
    for (auto* tab : {&normalTab, &advancedTab})
        page.addAndMakeVisible (*tab);
    for (auto* c : normalControls)
        page.addAndMakeVisible (c);
    for (auto* c : advancedControls)
        page.addChildComponent (c);
}

void StandardPageControls::showTab (bool normal)
{
    for (auto* c : normalControls)
        c->setVisible (normal);
    for (auto* c : advancedControls)
        c->setVisible (!normal);
}
