// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardFamilies.h"
#include "panels/hardware/CardPage.h"
#include "panels/hardware/Other.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <thread>

// The sound-card settings page: owns one page per card family and shows the page of the
// first card that reported itself present, until that card reports itself gone. The model
// pages report through setDeviceMode with their mode key.
// Only the first frame is made up front: the card libraries are loaded on a thread of their
// own and bound when loaded, and a model's page is built at its library's first event (or
// when first asked for), so a panel with one card never builds the other four pages.
class HardwarePanel : public juce::Component
{
public:
    HardwarePanel();
    ~HardwarePanel() override;

    // Whether the card libraries have been loaded and bound (or found missing).
    bool librariesReady() const { return librariesBound; }

    // The program's one hardware page, for the model pages to reach; null when none exists.
    static HardwarePanel* getInstance();

    // A page reports its card present with (its key, its key) and gone with ("OFF", its key).
    void setDeviceMode (juce::String report, juce::String key);

    // The mode key of the model page on show; "OFF" when none.
    const juce::String& getCurrentMode() const { return currentMode; }

    // The save-effect button's one rule: shown exactly while the VerinPro page is on screen
    // with its "常规设置" tab on.
    bool wantsSaveEffectButton() const;
    // Shows or hides the main window's save-effect button by that rule; called whenever the
    // page on show, the hardware page's visibility or the VerinPro tab changes.
    void updateSaveEffectButton() const;

    // The main window's save-effect button: the VerinPro card stores its current effect.
    void saveVerinProEffect();

    // The page on show, or null.
    juce::Component* getShownPage() const;

    // The model's page, built now if it was not yet.
    CardPage& pageOf (CardModel model);
    template <typename Page> Page& getPage() { return dynamic_cast<Page&> (pageOf (Page::model)); }
    // The model's page if it has been built, else null.
    CardPage* builtPage (CardModel model) const;
    Other& getOtherPage() { return *otherPage; }

private:
    class EventForwarder;
    using Libraries = std::array<HidCtrlLibrary, CardFamilies::count>;

    void loadLibraries();
    void bindLibraries (const Libraries& loaded);
    juce::Component& pickPage (const juce::String& report);
    void showOnly (const juce::Component* page);

    // In the order of the family table; a page is built when first needed.
    std::array<std::unique_ptr<CardPage>, CardFamilies::count> pages;
    Libraries libraries; // empty until loaded
    std::array<std::unique_ptr<EventForwarder>, CardFamilies::count> forwarders;
    bool librariesBound = false;
    std::thread loader; // joined before anything it could reach goes
    std::unique_ptr<Other> otherPage = std::make_unique<Other>();
    juce::String currentMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardwarePanel)
};
