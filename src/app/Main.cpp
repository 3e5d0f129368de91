// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PanelApplication.h"
#include "commands/CommandForwarder.h"

JUCE_CREATE_APPLICATION_DEFINE (PanelApplication)

namespace
{
// The arguments after the program's name: Windows hands the entry none, the framework reads
// the process's own command line there; elsewhere the entry's arguments.
[[maybe_unused]] juce::StringArray programArguments()
{
    return juce::JUCEApplicationBase::getCommandLineParameterArray();
}

[[maybe_unused]] juce::StringArray programArguments (int count, const char** values)
{
    juce::StringArray arguments;
    for (int i = 1; i < count; ++i)
        arguments.add (juce::String::fromUTF8 (values[i]));
    return arguments;
}
} // namespace

// A command line with an action is forwarded to the running panel and answered here,
// without a window; anything else starts the panel.
extern "C" JUCE_MAIN_FUNCTION
{
    if (const auto status = CommandForwarder::run (programArguments (JUCE_MAIN_FUNCTION_ARGS)))
        return *status;
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
}
