// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// One action that another program asks of the running panel: recall or store a scene of the
// VerinPro card, send a preset of its effect list, list those presets, show a page or set
// the driver's ducking switch. Made only from a valid action and argument, whether they
// come from the command line or from the channel.
class PanelCommand
{
public:
    enum class Action : uint32_t
    {
        recallScene = 1,
        storeScene,
        choosePreset,
        listPresets,
        showPage,
        setDucking
    };

    enum class Page
    {
        hardware,
        driver,
        routing
    };

    static constexpr int sceneCount = 5;
    // A preset name is far shorter on the card's side; the bound keeps outside input small.
    static constexpr int maxArgumentBytes = 256;

    // The command of an action with its argument text, or nothing with `error` saying why.
    static std::optional<PanelCommand> make (Action action, const juce::String& argument, juce::String& error);
    // The action of a code on the channel, or nothing for an unknown code.
    static std::optional<Action> actionOf (uint32_t code);

    Action action() const { return what; }
    // The argument as given: "3", "on", a preset's name; empty for the list.
    const juce::String& argument() const { return text; }

    // Scene 1 to 5, counting the buttons from the left.
    int scene() const { return text.getIntValue(); }
    Page page() const;
    bool duckingOn() const { return text == "on"; }

private:
    PanelCommand (Action action, juce::String argument) : what (action), text (std::move (argument)) {}

    static bool validPresetName (const juce::String& name, juce::String& error);

    Action what;
    juce::String text;
};
