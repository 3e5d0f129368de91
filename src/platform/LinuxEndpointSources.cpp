// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LinuxEndpointSources.h"

#include "platform/RuntimeFolder.h"

namespace
{
// Reads the endpoint lists as plain text, afresh at each call and without parsing. A file that
// does not exist reads as empty text, so callers cannot tell it from an empty file. One
// replaceable instance, created at first use, serves the whole program.
juce::String readText (const juce::File& file)
{
    return file.existsAsFile() ? file.loadFileAsString() : juce::String();
}

std::unique_ptr<EndpointSources>& installed()
{
    static std::unique_ptr<EndpointSources> sources = std::make_unique<LinuxEndpointSources>();
    return sources;
}
} // namespace

const EndpointSources& EndpointSources::get()
{
    return *installed();
}

// Hands the old sources to the caller, who can reinstall them; null must not be passed, as get()
// dereferences the slot.
std::unique_ptr<EndpointSources> EndpointSources::install (std::unique_ptr<EndpointSources> sources)
{
    auto previous = std::move (installed());
    installed() = std::move (sources);
    return previous;
}

juce::String LinuxEndpointSources::alsaPcmText() const
{
    return readText (juce::File ("/proc/asound/pcm"));
}

juce::String LinuxEndpointSources::alsaCardsText() const
{
    return readText (juce::File ("/proc/asound/cards"));
}

juce::String LinuxEndpointSources::publishedText() const
{
    return readText (RuntimeFolder::get().getChildFile ("endpoints"));
}
