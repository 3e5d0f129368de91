// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/CommandLine.h"

namespace
{
// Turns the argument list into one command, a request for help or a usage error. parse() walks the
// arguments once, looks each name up in the table and leaves the judgement of the value to
// PanelCommand::make, whose error text becomes the usage error. The first error ends the walk.
struct Option
{
    const char* name;
    PanelCommand::Action action;
    bool takesValue;
};

// The actions the parser knows. --start, --help and -h are handled in parse() itself, and the help
// text is written by hand, so a new entry here needs its lines there as well.
constexpr Option options[] = {
    {.name = "--scene", .action = PanelCommand::Action::recallScene, .takesValue = true},
    {.name = "--store-scene", .action = PanelCommand::Action::storeScene, .takesValue = true},
    {.name = "--preset", .action = PanelCommand::Action::choosePreset, .takesValue = true},
    {.name = "--list-presets", .action = PanelCommand::Action::listPresets, .takesValue = false},
    {.name = "--page", .action = PanelCommand::Action::showPage, .takesValue = true},
    {.name = "--ducking", .action = PanelCommand::Action::setDucking, .takesValue = true},
};

const Option* findOption (const juce::String& name)
{
    // Names match exactly, case included. The result points into the constant table and stays
    // valid.
    for (const auto& option : options)
        if (name == option.name)
            return &option;
    return nullptr;
}
} // namespace

CommandLine::Parsed CommandLine::usage (const juce::String& error)
{
    // Built afresh, so nothing parsed before the error, such as --start, goes out with it.
    Parsed parsed;
    parsed.mode = Mode::usageError;
    parsed.error = error;
    return parsed;
}

CommandLine::Parsed CommandLine::parse (const juce::StringArray& arguments)
{
    Parsed parsed;
    // Help wins wherever it stands, even beside a mistake or in the place of a value: "--scene
    // --help" prints the help.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        parsed.mode = Mode::help;
        return parsed;
    }

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (argument == "--start")
        {
            parsed.startIfMissing = true;
            continue;
        }
        // "--scene 3" and "--scene=3" alike.
        const bool joined = argument.startsWith ("--") && argument.containsChar ('=');
        // Split at the first "=" only: "--preset=a=b" gives the name "--preset" and the value
        // "a=b".
        const auto name = joined ? argument.upToFirstOccurrenceOf ("=", false, false) : argument;
        const auto* option = findOption (name);
        if (option == nullptr)
            return usage ("unknown option '" + argument + "'");
        // "--scene 1 --page driver" is refused at --page. --start is not an action and may stand
        // before or after one.
        if (parsed.command)
            return usage ("one action at a time, but '" + name + "' follows another");

        // A separate value is the next argument whatever it looks like, and ++i keeps it from
        // being read as an option: "--preset --start" asks for a preset named "--start".
        // "--scene=" passes an empty value on to make().
        juce::String value;
        if (joined)
            value = argument.fromFirstOccurrenceOf ("=", false, false);
        else if (option->takesValue && i + 1 < arguments.size())
            value = arguments[++i];
        else if (option->takesValue)
            return usage (name + " needs a value");
        // Catches "--list-presets=x"; in "--list-presets x" the x is refused as an unknown option
        // on the next round.
        if (joined && !option->takesValue)
            return usage (name + " takes no value");

        juce::String error;
        parsed.command = PanelCommand::make (option->action, value, error);
        if (!parsed.command)
            return usage (error);
    }
    // With no arguments at all the default mode, startPanel, is returned.
    if (!parsed.command)
        return parsed.startIfMissing ? usage ("--start needs an action") : parsed;
    parsed.mode = Mode::forward;
    return parsed;
}

juce::String CommandLine::helpText()
{
    // Raw text, printed as it stands, line breaks and indentation included; fromUTF8 is needed for
    // the Chinese preset name in it.
    return juce::String::fromUTF8 (R"(Usage: sorell-panel                 start the control panel
       sorell-panel [--start] ACTION  have the running panel do one action

The action goes to the panel already running for this user, which does it as if its
button had been clicked; the window shows the result. One line on standard error says
what happened.

Actions
  --scene K           recall scene K of the VerinPro card (K = 1..5, the recall buttons
                      counted from the left)           e.g. sorell-panel --scene 2
  --store-scene K     store the current setting as scene K
                                                       e.g. sorell-panel --store-scene 2
  --preset NAME       send the preset of that name from the effect list (factory,
                      saved and online presets)        e.g. sorell-panel --preset 快歌2
  --list-presets      print the names of the effect list, one a line
                                                       e.g. sorell-panel --list-presets
  --page PAGE         show the hardware, driver or routing page
                                                       e.g. sorell-panel --page driver
  --ducking on|off    switch the driver's ducking on or off
                                                       e.g. sorell-panel --ducking on

Options
  --start             start the panel when none runs, and do the action once the card
                      (or the driver) is there         e.g. sorell-panel --start --scene 1
  --help              show this help

Exit status
  0  done
  1  refused: the card or the driver cannot do it (the line says why)
  2  the command line is wrong
  3  no panel is running (or it could not be started)
  4  the panel did not answer in time
)");
}
