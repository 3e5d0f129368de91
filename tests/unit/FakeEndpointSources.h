// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system's audio endpoints as a test sets them, installed for the life of the test in
// place of the machine's own; the previous sources are put back afterwards.

#include "platform/EndpointSources.h"

class FakeEndpointSources
{
public:
    struct Texts
    {
        juce::String pcm, cards, published;
    };

    FakeEndpointSources() : previous (EndpointSources::install (std::make_unique<Installed> (texts))) {}
    ~FakeEndpointSources() { EndpointSources::install (std::move (previous)); }

    FakeEndpointSources (const FakeEndpointSources&) = delete;
    FakeEndpointSources& operator= (const FakeEndpointSources&) = delete;

    // One active endpoint of that name, the way the card simulator publishes it.
    void publish (const juce::String& activeName) { texts.published = "active\t" + activeName + "\n"; }

    Texts texts;

private:
    class Installed : public EndpointSources
    {
    public:
        explicit Installed (const Texts& shown) : texts (shown) {}
        juce::String alsaPcmText() const override { return texts.pcm; }
        juce::String alsaCardsText() const override { return texts.cards; }
        juce::String publishedText() const override { return texts.published; }

    private:
        const Texts& texts;
    };

    std::unique_ptr<EndpointSources> previous;
};
