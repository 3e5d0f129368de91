// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CommandConnection.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// The running panel's channel for commands from its own user. On Linux the Unix socket
// "panel.sock" in the private runtime folder, where both ends check the other's user id; on
// Windows a named pipe of the user and session that only the user may open, refusing remote
// clients, where both ends check the other process's user. Only the panel that holds the
// single-instance lock opens it.
class CommandChannel
{
public:
    static constexpr const char* socketName = "panel.sock";

    // The panel's end; nothing (with the reason) when the channel cannot be made private.
    static std::unique_ptr<CommandChannel> open (juce::String& why);

    struct Dialled
    {
        std::unique_ptr<CommandConnection> connection;
        bool noPanel = false; // nothing listens: no panel of this user runs
        juce::String why;     // what went wrong otherwise
    };
    // A connection to the running panel of this user.
    static Dialled connect();

    ~CommandChannel();
    CommandChannel (const CommandChannel&) = delete;
    CommandChannel& operator= (const CommandChannel&) = delete;

    // Waits for the next peer of the same user (others are turned away and logged);
    // nothing once the channel is closed.
    std::unique_ptr<CommandConnection> accept();

    // From any thread: ends a waiting accept() and every later one.
    void close();

private:
    CommandChannel (std::intptr_t handle, juce::String name);

    std::intptr_t handle;    // the listening socket, or the pipe instance waiting for a client
    std::intptr_t wake = 0;  // Windows: set by close()
    const juce::String name; // the socket's path or the pipe's name
    std::atomic<bool> closed{false};
};
