// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The panel's diagnostic lines. Each line goes to the system's debug output (DebugOutput);
// a test can capture the lines while a Capture object lives.
class DebugLog
{
public:
    static void write (const juce::String& text);

    // Collects every line written while it exists, from any thread.
    class Capture
    {
    public:
        Capture();
        ~Capture();
        juce::StringArray lines() const;
        bool contains (const juce::String& line) const;

    private:
        mutable juce::CriticalSection lock; // guards collected
        juce::StringArray collected;
        JUCE_DECLARE_NON_COPYABLE (Capture)
    };
};
