// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/CommandFrame.h"
#include "platform/CommandChannel.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// The running panel's end of the command channel. Its thread ("panel-commands") takes one
// connection at a time, reads one request within its size and time bounds, hands the
// command to the performer (which does it on the message thread) and writes the reply when
// the command is done, or a "no answer" reply once the bound has passed.
class CommandServer : private juce::Thread
{
public:
    using Done = std::function<void (CommandReply)>;

    // What does the commands. post() is called on the channel's thread and must only post;
    // `done` may be called once, from any thread, even after the server has gone.
    class Performer
    {
    public:
        virtual ~Performer() = default;
        virtual void post (const CommandFrame::Request& request, Done done) = 0;
    };

    // A whole request must arrive within this time of the connection.
    static constexpr int requestTimeoutMs = 3000;
    // The longest a command may take, waiting for a card that is coming included.
    static constexpr int replyTimeoutMs = 45000;

    // Starts the thread at once.
    CommandServer (std::unique_ptr<CommandChannel> channel, Performer& performer);
    // Stops the thread: a command in progress gets no reply.
    ~CommandServer() override;

private:
    void run() override;
    void serve (CommandConnection& connection);
    std::optional<FrameReader::Frame> readRequest (CommandConnection& connection);
    CommandReply perform (const CommandFrame::Request& request);
    // Waits (briefly) for the peer to close, so it reads the whole reply first.
    void awaitClose (CommandConnection& connection);

    std::unique_ptr<CommandChannel> channel;
    Performer& performer;

    JUCE_DECLARE_NON_COPYABLE (CommandServer)
};
