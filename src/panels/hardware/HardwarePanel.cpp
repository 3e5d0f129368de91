// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/HardwarePanel.h"

#include "device/MessageCodes.h"
#include "panels/PageGeometry.h"
#include "panels/PanelHost.h"
#include "panels/hardware/KorvoHardware.h"
#include "panels/hardware/MarrowHardware.h"
#include "panels/hardware/TamselHardware.h"
#include "panels/hardware/VerinHardware.h"
#include "panels/hardware/VerinProHardware.h"
#include "platform/Utf8.h"

namespace
{
HardwarePanel* current = nullptr;

struct PageMaker
{
    CardModel model;
    std::unique_ptr<CardPage> (*make)();
};

template <typename Page> PageMaker maker()
{
    return {Page::model, []() -> std::unique_ptr<CardPage> { return CardPage::create<Page>(); }};
}
} // namespace

HardwarePanel::HardwarePanel() : currentMode (Sentinel::modeOff)
{
    current = this;
    // The pages are built in this order; each binds its card's library as it is built, so
    // all of them are loaded here.
    const PageMaker makers[] = {maker<MarrowHardware>(), maker<KorvoHardware>(), maker<VerinHardware>(),
                                maker<TamselHardware>(), maker<VerinProHardware>()};
    for (const auto& each : makers)
    {
        auto& page = pages[CardFamilies::indexOf (each.model)];
        page = each.make();
        page->setBounds (PageGeometry::pageLocal);
        addChildComponent (*page);
    }
    otherPage->setBounds (PageGeometry::pageLocal);
    addChildComponent (*otherPage);
}

HardwarePanel::~HardwarePanel()
{
    if (current == this)
        current = nullptr;
}

HardwarePanel* HardwarePanel::getInstance()
{
    return current;
}

CardPage& HardwarePanel::pageOf (CardModel model) const
{
    return *pages[CardFamilies::indexOf (model)];
}

VerinProHardware& HardwarePanel::verinProPage() const
{
    return getPage<VerinProHardware>();
}

void HardwarePanel::setDeviceMode (juce::String report, juce::String key)
{
    if (report.contains (Sentinel::modeOff))
    {
        // Only the card on show can take its page away.
        if (key != currentMode)
            return;
        currentMode = Sentinel::modeOff;
        showOnly (nullptr);
        updateSaveEffectButton();
        return;
    }
    // The page of the card that came first stays.
    if (currentMode != Sentinel::modeOff)
        return;
    currentMode = report;
    showOnly (&pickPage (report));
    updateSaveEffectButton();
}

juce::Component& HardwarePanel::pickPage (const juce::String& report) const
{
    for (size_t i = 0; i < CardFamilies::count; ++i)
        if (report.contains (utf8 (CardFamilies::table[i].modeKey)))
            return *pages[i];
    return *otherPage;
}

void HardwarePanel::showOnly (const juce::Component* page)
{
    for (auto& each : pages)
        each->setVisible (each.get() == page);
    otherPage->setVisible (otherPage.get() == page);
}

juce::Component* HardwarePanel::getShownPage() const
{
    for (auto& each : pages)
        if (each->isVisible())
            return each.get();
    return otherPage->isVisible() ? otherPage.get() : nullptr;
}

bool HardwarePanel::wantsSaveEffectButton() const
{
    return isVisible() && verinProPage().isVisible() && verinProPage().isGeneralTabOn();
}

void HardwarePanel::updateSaveEffectButton() const
{
    if (auto* host = PanelHost::getInstance())
        host->setSaveEffectButtonVisible (wantsSaveEffectButton());
}

void HardwarePanel::saveVerinProEffect()
{
    verinProPage().saveEffect();
}
