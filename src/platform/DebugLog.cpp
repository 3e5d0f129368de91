// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DebugLog.h"

#include "platform/DebugOutput.h"

#include <map>

namespace
{
// Passes each diagnostic line to the system output and then to the captures alive at that moment.
// Captures register a sink under their own address in one process-wide map, which is guarded, like
// the delivery itself, by the lock returned here. Each capture has a second lock for its collected
// lines, taken inside the shared one during a write, so code holding a capture's own lock must not
// go on to take the shared one.
juce::CriticalSection& capturesLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::map<const DebugLog::Capture*, std::function<void (const juce::String&)>>& sinks()
{
    static std::map<const DebugLog::Capture*, std::function<void (const juce::String&)>> map;
    return map;
}
} // namespace

void DebugLog::write (const juce::String& text)
{
    // Lines may be written with or without their line feed; they are kept without.
    const auto line = text.trimCharactersAtEnd ("\r\n");
    DebugOutput::line (line);

    const juce::ScopedLock sl (capturesLock());
    // Sinks run with the shared lock held, so a capture's destructor waits for a delivery in
    // progress and its sink is not called afterwards.
    for (auto& [capture, sink] : sinks())
        sink (line);
}

DebugLog::Capture::Capture()
{
    const juce::ScopedLock sl (capturesLock());
    sinks()[this] = [this] (const juce::String& line)
    {
        const juce::ScopedLock own (lock);
        collected.add (line);
    };
}

DebugLog::Capture::~Capture()
{
    const juce::ScopedLock sl (capturesLock());
    sinks().erase (this);
}

juce::StringArray DebugLog::Capture::lines() const
{
    const juce::ScopedLock sl (lock);
    return collected;
}

bool DebugLog::Capture::contains (const juce::String& line) const
{
    // Matches a whole line, not a part of one, in a copy taken under the lock.
    return lines().contains (line);
}
