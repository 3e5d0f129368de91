// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/StandardPageControls.h"

#include "panels/hardware/CardPageStyle.h"

// Builds the controls of both tabs and sorts them into two lists of plain pointers, one per tab.
// attach() gives them to the page and showTab() shows one list and hides the other, so a control
// missing from both lists never appears. The two tab buttons are in neither list and stay visible.
// The looks are loaded before the controls that use them, and the strength slider must not be
// null.
StandardPageControls::StandardPageControls (int customButtonCount, std::unique_ptr<juce::Slider> strengthSlider,
                                            FirmwareUpgrade& firmwareUpgrade)
    : strength (std::move (strengthSlider)), firmware (firmwareUpgrade)
{
    CardPageStyle::loadTabImages (tabLook);
    CardPageStyle::loadSwitchImages (switchLook);
    CardPageStyle::toggle (normalTab, "常规设置", "normalTab", tabLook, {16, 0, 400, 24});
    CardPageStyle::toggle (advancedTab, "高级设置", "advancedTab", tabLook, {416, 0, 400, 24});
    buildNormalTab (customButtonCount);
    buildAdvancedTab();
}

// `labels` owns the label and the tab's list only points to it. The pointer stays valid when
// `labels` grows, because the label itself does not move.
juce::Label& StandardPageControls::addLabel (const char* text, juce::Rectangle<int> bounds, bool normalTab)
{
    labels.push_back (CardPageStyle::caption (text, bounds));
    (normalTab ? normalControls : advancedControls).push_back (labels.back().get());
    return *labels.back();
}

void StandardPageControls::buildNormalTab (int customButtonCount)
{
    addLabel ("电音幅度：", {20, 54, 80, 26}, true);
    strength->setComponentID ("strength");
    strength->setSliderStyle (juce::Slider::LinearBar);
    // The strength takes whole steps from 1 to 20.
    strength->setRange (1.0, 20.0, 1.0);
    strength->setTextBoxIsEditable (false);
    strength->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    strength->setColour (juce::Slider::thumbColourId, juce::Colour (0xff579fe8));
    strength->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff142945));
    strength->setBounds (100, 54, 160, 26);
    normalControls.push_back (strength.get());

    addLabel ("声卡充电：", {290, 54, 80, 26}, true);
    CardPageStyle::switchToggle (chargingOff, "  关闭", "chargingOff", switchLook, {370, 54});
    CardPageStyle::switchToggle (chargingOn, "  打开", "chargingOn", switchLook, {462, 54});
    addLabel ("采样率：", {290, 110, 80, 26}, true);
    CardPageStyle::switchToggle (cd, "CD", "rateCd", switchLook, {370, 110});
    CardPageStyle::switchToggle (dvd, "DVD", "rateDvd", switchLook, {462, 110});
    CardPageStyle::switchToggle (cdDvd, "CD+DVD", "rateCdDvd", switchLook, {554, 110});
    // Each of these switches is disabled on its own, so enabling the page is not enough: the page
    // must enable them separately once a card is there.
    for (auto* toggle : {&chargingOff, &chargingOn, &cd, &dvd, &cdDvd})
    {
        toggle->setEnabled (false);
        normalControls.push_back (toggle);
    }

    // Keys are numbered from 1, while their index in `customButtons` starts at 0. A count of 0
    // creates none.
    for (int n = 1; n <= customButtonCount; ++n)
    {
        auto button = std::make_unique<juce::TextButton>();
        CardPageStyle::customKey (*button, n, "custom" + juce::String (n), effectLook, 166);
        // The plain pointer is taken before the move below, which leaves `button` empty.
        normalControls.push_back (button.get());
        customButtons.push_back (std::move (button));
    }

    // The upgrade's controls are owned by the FirmwareUpgrade. They join the normal tab's list, so
    // they are hidden while the advanced tab shows.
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
    // Name i labels combo box i, which the page binds to byte i of the user block; a change of
    // order here would put a name beside the wrong value.
    const char* const names[coefficientCount] = {"伴奏输入系数：", "伴奏录音系数：", "话筒输入系数：", "话筒录音系数：",
                                                 "数字播放系数：", "数字录音系数：", "混响大小系数："};
    for (size_t i = 0; i < coefficientCount; ++i)
    {
        // Two columns, filled row by row: coefficient 5 goes to column 1 of row 2, so y is 54 + 2
        // * 46 = 146, its caption starts at 280 and its box at 400.
        const int column = static_cast<int> (i % 2);
        const int y = 54 + static_cast<int> (i / 2) * 46;
        addLabel (names[i], {20 + column * 260, y, 120, 26}, false);
        CardPageStyle::coefficientCombo (coefficients[i], "coefficient" + juce::String (static_cast<int> (i)),
                                         {140 + column * 260, y, 120, 26});
        advancedControls.push_back (&coefficients[i]);
    }
}

void StandardPageControls::attach (juce::Component& page)
{
    for (auto* tab : {&normalTab, &advancedTab})
        page.addAndMakeVisible (*tab);
    for (auto* c : normalControls)
        page.addAndMakeVisible (c);
    // JUCE components start invisible and addChildComponent() leaves them so, which keeps the
    // advanced controls hidden until showTab(false).
    for (auto* c : advancedControls)
        page.addChildComponent (c);
}

// Only visibility changes: a switch disabled for want of a card is still disabled when its tab
// comes back.
void StandardPageControls::showTab (bool normal)
{
    for (auto* c : normalControls)
        c->setVisible (normal);
    for (auto* c : advancedControls)
        c->setVisible (!normal);
}
