// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramFolder.h"

namespace
{
// Finds files beside the running program: child() walks a relative path down from get(), which
// prefers the static folder kept here whenever it differs from an empty juce::File.
juce::File& overridden()
{
    static juce::File folder;
    return folder;
}
} // namespace

juce::File ProgramFolder::get()
{
    if (overridden() != juce::File())
        return overridden();
    // The module file of the running program, however it was started.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

juce::File ProgramFolder::child (const juce::String& relativePath)
{
    auto file = get();
    // Either slash separates the parts and empty ones are skipped, so "a\b//c" steps through a, b
    // and c.
    for (const auto& part : juce::StringArray::fromTokens (relativePath.replaceCharacter ('\\', '/'), "/", ""))
        if (part.isNotEmpty())
            file = file.getChildFile (part);
    return file;
}

void ProgramFolder::overrideForTests (const juce::File& folder)
{
    overridden() = folder;
}
