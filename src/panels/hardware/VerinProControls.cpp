// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/VerinProControls.h"

#include "panels/hardware/CardPageStyle.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace
{
bool contains (const std::vector<juce::Component*>& group, const juce::Component* c)
{
    return std::find (group.begin(), group.end(), c) != group.end();
}
} // namespace

VerinProControls::VerinProControls()
{
    CardPageStyle::loadTabImages (tabLook);
    CardPageStyle::loadSwitchImages (switchLook);
    CardPageStyle::toggle (generalTab, "常规设置", "generalTab", tabLook, {16, 0, 400, 24});
    CardPageStyle::toggle (advancedTab, "高级设置", "advancedTab", tabLook, {416, 0, 400, 24});
    // The two builders fill the group lists that attach(), showTab() and showPhoneMode() walk. The
    // tab toggles and the phone label are in no group, so those methods handle them by name.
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
    // No control may keep pointing at a look that is gone. The looks are also declared before the
    // controls, and members are destroyed in reverse order, so the controls go first.
    for (auto* toggle : {&generalTab, &advancedTab, &cd, &dvd, &chargingOn, &chargingOff})
        toggle->setLookAndFeel (nullptr);
    for (auto& key : customKeys)
        key.setLookAndFeel (nullptr);
}

juce::Label& VerinProControls::addLabel (const char* text, juce::Rectangle<int> bounds,
                                         std::vector<juce::Component*>& group)
{
    // The list owns the label on the heap, so the pointer in the group and the returned reference
    // stay valid when the vector grows.
    labels.push_back (CardPageStyle::caption (text, bounds));
    group.push_back (labels.back().get());
    return *labels.back();
}

void VerinProControls::buildGeneralTab()
{
    addLabel ("采样率：", {20, 40, 80, 26}, generalControls);
    CardPageStyle::switchToggle (cd, "CD", "rateCd", switchLook, {100, 40});
    CardPageStyle::switchToggle (dvd, "DVD", "rateDvd", switchLook, {176, 40});
    addLabel ("声卡充电：", {264, 40, 80, 26}, generalControls);
    CardPageStyle::switchToggle (chargingOn, "  打开", "chargingOn", switchLook, {344, 40});
    CardPageStyle::switchToggle (chargingOff, "  关闭", "chargingOff", switchLook, {420, 40});
    for (auto* toggle : {&cd, &dvd, &chargingOn, &chargingOff})
        generalControls.push_back (toggle);

    addLabel ("AI消音通道：", {500, 40, 110, 26}, generalControls);
    aiChannel.setComponentID ("aiChannel");
    aiChannel.setAlpha (0.7f);
    // Item IDs start at 1 because JUCE keeps 0 for "nothing selected".
    aiChannel.addItem (utf8 ("消电脑播放"), 1);
    aiChannel.addItem (utf8 ("消蓝牙和外接伴奏"), 2);
    aiChannel.addItem (utf8 ("智能模式"), 3);
    aiChannel.setBounds (610, 40, 170, 26);
    generalControls.push_back (&aiChannel);

    for (size_t i = 0; i < customKeys.size(); ++i)
    {
        // The component IDs count from 1 and the array from 0: customKeys[0] is "customKey1".
        const int n = static_cast<int> (i) + 1;
        CardPageStyle::customKey (customKeys[i], n, "customKey" + juce::String (n), keyLook, 80);
        generalControls.push_back (&customKeys[i]);
    }

    addLabel ("升级进度：", {110, 300, 80, 26}, generalControls);
    // Must follow addLabel() directly: it takes the label just put last in the general group.
    // Being in both groups keeps the label visible in phone mode.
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
        // Two columns 260 apart, rows 46 apart, filled left to right. Index 5 gives column 1 and
        // row 2: y is 54 + 2 * 46 = 146, the label at x 280 and its box at x 400.
        const int column = static_cast<int> (i % 2);
        const int y = 54 + static_cast<int> (i / 2) * 46;
        auto& label = addLabel (names[i], {20 + column * 260, y, 120, 26}, advancedControls);

        auto& combo = coefficients[i];
        CardPageStyle::coefficientCombo (combo, "coefficient" + juce::String (static_cast<int> (i)),
                                         {140 + column * 260, y, 120, 26});
        advancedControls.push_back (&combo);
        // Label and box are kept together so that showTab() hides both or neither.
        if (i == practiceCoefficient)
            practiceControls = {&label, &combo};
    }

    // Fifth row of the grid, left column: the eight coefficients fill four rows, and 54 + 4 * 46 =
    // 238.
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
    // Call this before attach(), which gives a parent only to the controls already in the group.
    // The control is not owned and must outlive its use here.
    generalControls.push_back (&control);
    if (upgrade)
        upgradeControls.push_back (&control);
}

void VerinProControls::attach (juce::Component& page)
{
    // The tabs are added without being made visible, and showTab() does not reveal them either;
    // that takes setTabsVisible (true).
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
        // The version can only take away from what the tab shows. On the advanced tab the practice
        // pair appears only if showsPracticeSensitivity() holds; on the general tab it stays
        // hidden whatever the version.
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
    // Walking the general group is enough, since each upgrade control is put in that group as
    // well. Leaving this mode takes both showTab() and setTabsVisible (true).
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
