// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/HardwarePanel.h"

#include "app/MainContentComponent.h"
#include "panels/hardware/KorvoHardware.h"
#include "panels/hardware/MarrowHardware.h"
#include "panels/hardware/Other.h"
#include "panels/hardware/TamselHardware.h"
#include "panels/hardware/VerinHardware.h"
#include "panels/hardware/VerinProHardware.h"

namespace
{
HardwarePanel* current = nullptr;

const juce::Rectangle<int> pageBounds (0, 0, 833, 341);

template <typename Page> std::unique_ptr<Page> addPage (juce::Component& container, std::unique_ptr<Page> page)
{
    page->setBounds (pageBounds);
    container.addAndMakeVisible (*page);
    page->setVisible (false);
    return page;
}
} // namespace

HardwarePanel::HardwarePanel()
{
    current = this;
    // Each page binds its card's library as it is built, so all of them are loaded here.
    marrowPage = addPage (*this, std::make_unique<MarrowHardware>());
    korvoPage = addPage (*this, std::make_unique<KorvoHardware>());
    verinPage = addPage (*this, std::make_unique<VerinHardware>());
    tamselPage = addPage (*this, std::make_unique<TamselHardware>());
    verinProPage = addPage (*this, std::make_unique<VerinProHardware>());
    otherPage = addPage (*this, std::make_unique<Other>());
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

juce::Component& HardwarePanel::getMarrowPage()
{
    return *marrowPage;
}

juce::Component& HardwarePanel::getKorvoPage()
{
    return *korvoPage;
}

void HardwarePanel::setDeviceMode (juce::String report, juce::String key)
{
    if (report.contains ("OFF"))
    {
        // Only the card on show can take its page away.
        if (key != currentMode)
            return;
        currentMode = "OFF";
        showOnly (nullptr);
        return;
    }
    // The page of the card that came first stays.
    if (currentMode != "OFF")
        return;
    currentMode = report;
    auto& page = pickPage (report);
    showOnly (&page);
    if (&page == verinProPage.get())
        if (auto* main = MainContentComponent::getInstance())
            main->setSaveEffectButtonVisible (verinProPage->isGeneralTabOn());
}

juce::Component& HardwarePanel::pickPage (const juce::String& report)
{
    if (report.contains ("Verin_MO"))
        return *verinPage;
    if (report.contains ("Tamsel_MO"))
        return *tamselPage;
    if (report.contains ("VerinPro_MO"))
        return *verinProPage;
    if (report.contains ("Marrow_MO"))
        return *marrowPage;
    if (report.contains ("Korvo_MO"))
        return *korvoPage;
    return *otherPage;
}

void HardwarePanel::showOnly (juce::Component* page)
{
    for (juce::Component* each : std::initializer_list<juce::Component*>{
             marrowPage.get(), korvoPage.get(), verinPage.get(), tamselPage.get(), verinProPage.get(), otherPage.get()})
        each->setVisible (each == page);
}

juce::Component* HardwarePanel::getShownPage() const
{
    for (juce::Component* each : std::initializer_list<juce::Component*>{
             marrowPage.get(), korvoPage.get(), verinPage.get(), tamselPage.get(), verinProPage.get(), otherPage.get()})
        if (each->isVisible())
            return each;
    return nullptr;
}

bool HardwarePanel::isVerinProSettingsTabOn() const
{
    return verinProPage->isGeneralTabOn() || verinProPage->isAdvancedTabOn();
}

void HardwarePanel::saveVerinProEffect()
{
    verinProPage->saveEffect();
}
