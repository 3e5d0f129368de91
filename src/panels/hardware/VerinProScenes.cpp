// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/VerinProScenes.h"

#include "panels/hardware/VerinProControls.h"
#include "platform/Utf8.h"

namespace
{
// Keeps a row of recall buttons above a row of store buttons and turns their clicks into setEnv()
// calls on the library, each followed by the owner's callback. apply() sets labels and visibility
// from the card's versions; the constructor calls it once with default ones, so the buttons start
// labelled but hidden. Scenes count from 0 in the arrays and library calls, but from 1 in
// component IDs and showsScene().
constexpr int32_t recallOperation = 1;
constexpr int32_t storeOperation = 0;

// Shifted labels run one lower, since the first scene takes the default name: n = 2 reads "场景3"
// unshifted and "场景2" shifted.
juce::String recallLabel (int n, bool shifted)
{
    if (!shifted)
        return utf8 ("场景") + juce::String (n + 1);
    return n == 0 ? utf8 ("默认场景") : utf8 ("场景") + juce::String (n);
}

juce::String storeLabel (int n, bool shifted)
{
    if (!shifted)
        return utf8 ("保存场景") + juce::String (n + 1);
    return n == 0 ? utf8 ("保存默认") : utf8 ("保存场景") + juce::String (n);
}
} // namespace

// `afterScene` must hold a callable, because it is invoked unchecked. `lib` is kept by reference
// and has to outlive this object.
VerinProScenes::VerinProScenes (const HidCtrlLibrary& lib, juce::LookAndFeel& buttonLook,
                                std::function<void()> afterScene)
    : library (lib), afterEachScene (std::move (afterScene))
{
    for (int n = 0; n < count; ++n)
    {
        auto& r = recall[static_cast<size_t> (n)];
        auto& s = store[static_cast<size_t> (n)];
        r.setComponentID ("sceneRecall" + juce::String (n + 1));
        s.setComponentID ("sceneStore" + juce::String (n + 1));
        // Steps of 136 with a width of 114 leave gaps of 22; the button for n = 4 starts at 564.
        r.setBounds (20 + n * 136, 186, 114, 46);
        s.setBounds (20 + n * 136, 238, 114, 46);
        for (auto* button : {&r, &s})
        {
            button->setLookAndFeel (&buttonLook);
            button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
            button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff5bcbfb));
            button->addListener (this);
        }
    }
    apply ({}, false);
}

VerinProScenes::~VerinProScenes()
{
    for (auto* group : {&recall, &store})
        for (auto& button : *group)
        {
            button.removeListener (this);
            // The look belongs to the caller, so the buttons let go of it before they are
            // destroyed.
            button.setLookAndFeel (nullptr);
        }
}

void VerinProScenes::addTo (VerinProControls& controls)
{
    for (auto* group : {&recall, &store})
        for (auto& button : *group)
            controls.addGeneral (button);
}

void VerinProScenes::apply (const VersionState& versions, bool tabShown)
{
    const bool shifted = versions.usesShiftedSceneLabels();
    for (int n = 0; n < count; ++n)
    {
        auto& r = recall[static_cast<size_t> (n)];
        auto& s = store[static_cast<size_t> (n)];
        r.setButtonText (recallLabel (n, shifted));
        s.setButtonText (storeLabel (n, shifted));
        const bool shown = tabShown && versions.showsScene (n + 1);
        r.setVisible (shown);
        s.setVisible (shown);
    }
}

void VerinProScenes::buttonClicked (juce::Button* button)
{
    for (int n = 0; n < count; ++n)
    {
        const auto index = static_cast<size_t> (n);
        if (button == &recall[index])
            recallScene (n);
        else if (button == &store[index])
            storeScene (n);
    }
}

void VerinProScenes::recallScene (int n)
{
    library.setEnv (recallOperation, n);
    afterEachScene();
}

void VerinProScenes::storeScene (int n)
{
    library.setEnv (storeOperation, n);
    afterEachScene();
}
