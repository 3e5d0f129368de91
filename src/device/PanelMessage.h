// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>

// The one record that carries device news and deferred work to a page's message listener.
// Created on the heap, filled by its sender alone, posted once; the framework deletes it.
class PanelMessage : public juce::Message
{
public:
    using Block = std::array<int32_t, 16>;

    const juce::String& getText() const { return text; }
    void setText (const juce::String& t) { text = t; }

    const juce::String& getText2() const { return text2; }
    void setText2 (const juce::String& t) { text2 = t; }

    int32_t getValue() const { return value; }
    void setValue (int32_t v) { value = v; }

    int32_t getType() const { return type; }
    void setType (int32_t t) { type = t; }

    // The block is read and written only as a whole.
    Block getData() const { return data; }
    void setData (const Block& d) { data = d; }

    // Posts a message of the given type, text and value; safe from any thread.
    static void post (juce::MessageListener& receiver, int32_t type, const juce::String& text = {}, int32_t value = 0);

private:
    juce::String text;
    juce::String text2;
    int32_t value = 0;
    int32_t type = 0;
    Block data{};
};
