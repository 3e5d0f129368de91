// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/HidCtrlLibrary.h"
#include "panels/hardware/VersionState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class VerinProControls;

// The five scenes of the VerinPro card: a recall and a store button for each, labelled by
// the card's generation and shown as far as its versions offer scenes.
class VerinProScenes : private juce::Button::Listener
{
public:
    static constexpr int count = HidCtrl::sceneCount;

    // `afterScene` runs the page's send pass after each call.
    VerinProScenes (const HidCtrlLibrary& library, juce::LookAndFeel& buttonLook, std::function<void()> afterScene);
    ~VerinProScenes() override;

    void addTo (VerinProControls& controls);

    // Labels for the card's generation; with `tabShown`, the buttons its versions offer.
    void apply (const VersionState& versions, bool tabShown);

    // What a click on the recall or store button of scene n (0 to 4) does.
    void recallScene (int n);
    void storeScene (int n);

    juce::TextButton& recallButton (int n) { return recall[static_cast<size_t> (n)]; }
    juce::TextButton& storeButton (int n) { return store[static_cast<size_t> (n)]; }

private:
    void buttonClicked (juce::Button* button) override;

    const HidCtrlLibrary& library;
    std::function<void()> afterEachScene;
    std::array<juce::TextButton, count> recall, store;

    JUCE_DECLARE_NON_COPYABLE (VerinProScenes)
};
