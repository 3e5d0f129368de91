// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/HardwarePanel.h"

#include "device/HidCallbackRegistry.h"
#include "device/MessageCodes.h"
#include "panels/PageGeometry.h"
#include "panels/PanelHost.h"
#include "panels/hardware/KorvoHardware.h"
#include "panels/hardware/MarrowHardware.h"
#include "panels/hardware/TamselHardware.h"
#include "panels/hardware/VerinHardware.h"
#include "panels/hardware/VerinProHardware.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf8.h"

namespace
{
// Loads the card libraries off the message thread, routes their events to pages built on demand,
// and keeps at most one page on show. The constructor starts the loader thread, which posts its
// result back to bindLibraries on the message thread. That registers a forwarder for each loaded
// library before starting it, and a forwarder's first message builds its page through pageOf.
// Pages answer through setDeviceMode, where currentMode decides whether a report is heeded. Arrays
// are indexed by family, while loading and binding follow the order of makers.
HardwarePanel* current = nullptr;

struct PageMaker
{
    CardModel model;
    std::unique_ptr<CardPage> (*make) (HidCtrlLibrary library);
};

template <typename Page> constexpr PageMaker maker()
{
    // A lambda without captures converts to a plain function pointer, which lets the table of
    // makers be constexpr.
    return {Page::model, [] (HidCtrlLibrary library) -> std::unique_ptr<CardPage> {
                return CardPage::createUnbound<Page> (library);
            }};
}

// The order in which the libraries are loaded and bound, as the pages always were.
constexpr PageMaker makers[] = {maker<MarrowHardware>(), maker<KorvoHardware>(), maker<VerinHardware>(),
                                maker<TamselHardware>(), maker<VerinProHardware>()};
} // namespace

// Hands a model's library events to its page, building the page at the first one.
class HardwarePanel::EventForwarder : public juce::MessageListener
{
public:
    EventForwarder (HardwarePanel& owner, CardModel m) : panel (owner), model (m)
    {
        HidCallbackRegistry::registerPage (model, *this);
    }

    // Once withdrawn, the library's thread posts nothing more here.
    ~EventForwarder() override { HidCallbackRegistry::withdraw (model, *this); }

    // pageOf builds the page if this is the model's first message, so the event that causes the
    // building is also delivered.
    void handleMessage (const juce::Message& message) override { panel.pageOf (model).handleMessage (message); }

private:
    HardwarePanel& panel;
    const CardModel model;
};

HardwarePanel::HardwarePanel() : currentMode (Sentinel::modeOff)
{
    current = this;
    otherPage->setBounds (PageGeometry::pageLocal);
    addChildComponent (*otherPage);
    loadLibraries();
}

HardwarePanel::~HardwarePanel()
{
    if (loader.joinable())
        loader.join();
    // Withdraws the forwarders while the pages and libraries they lead to still exist.
    forwarders = {};
    // A panel constructed later may have taken this place, and its entry must stay.
    if (current == this)
        current = nullptr;
}

HardwarePanel* HardwarePanel::getInstance()
{
    return current;
}

void HardwarePanel::loadLibraries()
{
    // The files are named here, on the message thread, where the program folder is read.
    std::array<juce::File, CardFamilies::count> files;
    for (size_t i = 0; i < CardFamilies::count; ++i)
    {
        const auto name = CardFamilies::table[i].libraryFile;
        files[i] = ProgramFolder::child (juce::String (name.data(), name.size()));
    }
    // The thread only carries this pointer along. It is followed in the posted callback, on the
    // message thread, where it reads null if the panel has gone by then.
    const juce::Component::SafePointer<HardwarePanel> panel (this);
    loader = std::thread (
        [files, panel]
        {
            Libraries loaded;
            for (const auto& each : makers)
            {
                // The makers stand in another order than the family table, so the slot comes from
                // the model and not from the loop's position.
                const auto i = CardFamilies::indexOf (each.model);
                loaded[i] = HidCtrlLibrary::loadFile (files[i]);
            }
            juce::MessageManager::callAsync (
                [panel, loaded]
                {
                    if (auto* live = panel.getComponent())
                        live->bindLibraries (loaded);
                });
        });
}

void HardwarePanel::bindLibraries (const Libraries& loaded)
{
    libraries = loaded;
    for (const auto& each : makers)
    {
        const auto i = CardFamilies::indexOf (each.model);
        // A page asked for before loading finished was made with an empty library and gets the
        // real one here.
        if (pages[i] != nullptr)
            pages[i]->setLibrary (libraries[i]);
        if (!libraries[i].isLoaded())
            continue;
        // The forwarder has to be registered before init hands over the callback, or an early
        // event would find no receiver.
        forwarders[i] = std::make_unique<EventForwarder> (*this, each.model);
        libraries[i].init (HidCallbackRegistry::callbackFor (each.model));
    }
    librariesBound = true;
}

CardPage& HardwarePanel::pageOf (CardModel model)
{
    const auto i = CardFamilies::indexOf (model);
    if (pages[i] != nullptr)
        return *pages[i];
    // Before binding, libraries[i] is still empty. The page is built all the same, and
    // bindLibraries supplies the library later.
    for (const auto& each : makers)
        if (each.model == model)
            pages[i] = each.make (libraries[i]);
    pages[i]->setBounds (PageGeometry::pageLocal);
    // Added hidden: building a page does not show it, which is left to showOnly.
    addChildComponent (*pages[i]);
    return *pages[i];
}

CardPage* HardwarePanel::builtPage (CardModel model) const
{
    return pages[CardFamilies::indexOf (model)].get();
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
    // The report is kept even when no family matches and the other page is shown. A later "OFF" is
    // accepted only with a key equal to this text.
    currentMode = report;
    showOnly (&pickPage (report));
    updateSaveEffectButton();
}

juce::Component& HardwarePanel::pickPage (const juce::String& report)
{
    // The first family in table order whose mode key occurs anywhere in the report wins.
    for (const auto& family : CardFamilies::table)
        if (report.contains (utf8 (family.modeKey)))
            return pageOf (family.model);
    return *otherPage;
}

void HardwarePanel::showOnly (const juce::Component* page)
{
    // Null hides every page, the other page included. Slots not built yet are skipped.
    for (auto& each : pages)
        if (each != nullptr)
            each->setVisible (each.get() == page);
    otherPage->setVisible (otherPage.get() == page);
}

juce::Component* HardwarePanel::getShownPage() const
{
    for (auto& each : pages)
        if (each != nullptr && each->isVisible())
            return each.get();
    return otherPage->isVisible() ? otherPage.get() : nullptr;
}

bool HardwarePanel::wantsSaveEffectButton() const
{
    const auto* page = dynamic_cast<const VerinProHardware*> (builtPage (CardModel::verinPro));
    // isVisible reads a component's own flag and not its parents', so the panel and the page are
    // both asked. A page not built yet gives a null pointer and the answer false.
    return isVisible() && page != nullptr && page->isVisible() && page->isGeneralTabOn();
}

void HardwarePanel::updateSaveEffectButton() const
{
    if (auto* host = PanelHost::getInstance())
        host->setSaveEffectButtonVisible (wantsSaveEffectButton());
}

void HardwarePanel::saveVerinProEffect()
{
    // The button shows only on the VerinPro page, which is built by then.
    if (auto* page = dynamic_cast<VerinProHardware*> (builtPage (CardModel::verinPro)))
        page->saveEffect();
}
