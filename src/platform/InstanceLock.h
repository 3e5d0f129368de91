// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// One panel per user: on Linux an exclusive lock on a file in the user's runtime folder, on
// Windows a named mutex of the user's session, held while this object lives. A second start by the same user finds it
// taken; another user's panel, or a test with a runtime folder of its own, has a lock of its own and is never blocked.
class InstanceLock
{
public:
    enum class State
    {
        held,    // this process is the user's one panel
        taken,   // another panel of this user holds the lock
        unusable // no private runtime folder to hold a lock in; the panel runs unguarded
    };

    // Takes the lock in the runtime folder (made private first).
    InstanceLock();
    // Takes the lock in the given folder, which must already be private.
    explicit InstanceLock (const juce::File& folder);
    ~InstanceLock();

    InstanceLock (const InstanceLock&) = delete;
    InstanceLock& operator= (const InstanceLock&) = delete;

    State state() const { return result; }

    static constexpr const char* fileName = "panel.lock";

private:
    std::intptr_t handle = -1; // the lock file's descriptor, or the mutex's handle
    State result = State::unusable;
};
