// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/PanelCommand.h"

namespace
{
// Turns a numeric action code and an argument text into a checked command, so that a command holds
// only an argument its action accepts. actionOf() maps the code, then make() applies the rule of
// that action and either builds the command or returns nothing with the reason in error. The
// accessors can therefore read the text without checking it again. The page names stand in the
// order in which page() indexes them.
const char* const pageNames[] = {"hardware", "driver", "routing"};
}

std::optional<PanelCommand::Action> PanelCommand::actionOf (uint32_t code)
{
    // The range test and the cast rely on the enumerators being contiguous with these two at the
    // ends: codes 0 and 7 give nothing. An action added after setDucking is refused until the
    // upper bound moves.
    if (code < static_cast<uint32_t> (Action::recallScene) || code > static_cast<uint32_t> (Action::setDucking))
        return std::nullopt;
    return static_cast<Action> (code);
}

std::optional<PanelCommand> PanelCommand::make (Action action, const juce::String& argument, juce::String& error)
{
    switch (action)
    {
        case Action::recallScene:
        case Action::storeScene:
            // Exactly one digit: "03", " 3" or "3.0" name no button.
            if (argument.length() == 1 && argument[0] >= '1' && argument[0] < '1' + sceneCount)
                return PanelCommand (action, argument);
            error = "the scene must be a number from 1 to " + juce::String (sceneCount) + ", not '" + argument + "'";
            return std::nullopt;
        case Action::choosePreset:
            if (!validPresetName (argument, error))
                return std::nullopt;
            return PanelCommand (action, argument);
        case Action::listPresets:
            if (argument.isEmpty())
                return PanelCommand (action, argument);
            error = "listing the presets takes no argument";
            return std::nullopt;
        case Action::showPage:
            for (const auto* name : pageNames)
                if (argument == name)
                    return PanelCommand (action, argument);
            error = "the page must be hardware, driver or routing, not '" + argument + "'";
            return std::nullopt;
        case Action::setDucking:
            if (argument == "on" || argument == "off")
                return PanelCommand (action, argument);
            error = "ducking must be on or off, not '" + argument + "'";
            return std::nullopt;
    }
    error = "unknown action";
    return std::nullopt;
}

bool PanelCommand::validPresetName (const juce::String& name, juce::String& error)
{
    if (name.isEmpty())
    {
        error = "the preset name is empty";
        return false;
    }
    // Counts UTF-8 bytes, not characters: 128 two-byte letters make 256 and pass, one more is
    // refused.
    if (name.getNumBytesAsUTF8() > static_cast<size_t> (maxArgumentBytes))
    {
        error = "the preset name is longer than " + juce::String (maxArgumentBytes) + " bytes";
        return false;
    }
    for (auto c = name.getCharPointer(); !c.isEmpty(); ++c)
        if (*c < 0x20 || *c == 0x7f)
        {
            error = "the preset name holds a control character";
            return false;
        }
    return true;
}

PanelCommand::Page PanelCommand::page() const
{
    if (text == pageNames[1])
        return Page::driver;
    if (text == pageNames[2])
        return Page::routing;
    // Also the answer for a command of another action, whose text is no page name.
    return Page::hardware;
}
