// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/CommandServer.h"

#include "platform/DebugLog.h"

#include <condition_variable>
#include <mutex>

namespace
{
// Reads and waits are cut into slices so that a stopping server never waits long.
constexpr int sliceMs = 100;

// The reply of a command in progress: filled by whoever finishes it, read by the server.
struct PendingReply
{
    std::mutex lock; // guards reply
    // Notified when the reply is in; the waiting side also wakes after each slice to see whether
    // the thread should stop.
    std::condition_variable filled;
    std::optional<CommandReply> reply;
};

juce::uint32 now()
{
    return juce::Time::getMillisecondCounter();
}
} // namespace

CommandServer::CommandServer (std::unique_ptr<CommandChannel> listening, Performer& commandPerformer)
    : juce::Thread ("panel-commands"), channel (std::move (listening)), performer (commandPerformer)
{
    // Started in the body, when channel and performer are set, because run() uses them at once.
    // The performer is held by reference and has to outlive this object.
    startThread();
}

CommandServer::~CommandServer()
{
    // Raised before the channel is closed, so the thread finds it set when it comes back from
    // accept().
    signalThreadShouldExit();
    channel->close();
    // Every wait of the thread is a slice long: it ends within one.
    stopThread (requestTimeoutMs + 1000);
}

void CommandServer::run()
{
    // Connections are served one after another: the next is not accepted until the current one is
    // finished, so commands never overlap on this thread.
    while (!threadShouldExit())
    {
        const auto connection = channel->accept();
        if (connection == nullptr)
            return;
        serve (*connection);
    }
}

void CommandServer::serve (CommandConnection& connection)
{
    const auto frame = readRequest (connection);
    if (!frame)
        return; // nothing whole came in time, or more than a request may hold
    juce::String error;
    const auto request = CommandFrame::decodeRequest (*frame, error);
    // A request that cannot be decoded is still answered, so the sender learns the reason instead
    // of running into its timeout.
    const auto reply = request ? perform (*request) : CommandReply{CommandReply::Outcome::badRequest, error, {}};
    if (!request)
        DebugLog::write ("panel command refused: " + error);
    if (threadShouldExit())
        return;
    const auto bytes = CommandFrame::encodeReply (reply);
    if (connection.write (bytes.data(), bytes.size(), requestTimeoutMs))
        awaitClose (connection);
}

std::optional<FrameReader::Frame> CommandServer::readRequest (CommandConnection& connection)
{
    FrameReader reader (CommandFrame::maxRequestBytes);
    const auto deadline = now() + static_cast<juce::uint32> (requestTimeoutMs);
    while (!threadShouldExit() && now() < deadline)
    {
        if (auto frame = reader.next())
            return frame;
        if (reader.failed())
            return std::nullopt;
        uint8_t buffer[512];
        // Reads one slice at most, so the stop flag and the deadline are looked at about every 100
        // ms even when the peer sends nothing.
        const int got = connection.read (buffer, sizeof (buffer), sliceMs);
        if (got == CommandConnection::timedOut)
            continue;
        if (got <= 0)
            return std::nullopt; // the peer went before its request was whole
        reader.feed (buffer, static_cast<size_t> (got));
    }
    return std::nullopt;
}

CommandReply CommandServer::perform (const CommandFrame::Request& request)
{
    // Shared with the callback, which may run after this method has given up; a late reply then
    // goes into an object that still exists and is dropped with it.
    const auto pending = std::make_shared<PendingReply>();
    performer.post (request,
                    [pending] (CommandReply reply)
                    {
                        const std::lock_guard<std::mutex> hold (pending->lock);
                        pending->reply = std::move (reply);
                        pending->filled.notify_all();
                    });
    const auto deadline = now() + static_cast<juce::uint32> (replyTimeoutMs);
    std::unique_lock<std::mutex> hold (pending->lock);
    // The condition is tested before each wait, so a reply that came before the first one is not
    // missed and a spurious wake-up does no harm. wait_for releases the lock meanwhile, letting
    // the callback in.
    while (!pending->reply && !threadShouldExit() && now() < deadline)
        pending->filled.wait_for (hold, std::chrono::milliseconds (sliceMs));
    // Looked at once more after the loop: a reply that arrived just at the deadline still counts.
    if (pending->reply)
        return *pending->reply;
    return {CommandReply::Outcome::noAnswer, "the panel did not finish the command in time", {}};
}

// Lets the peer read the reply and hang up first. Whatever it still sends is thrown away, and a
// peer that stays connected holds up the next one for no longer than about requestTimeoutMs.
void CommandServer::awaitClose (CommandConnection& connection)
{
    const auto deadline = now() + static_cast<juce::uint32> (requestTimeoutMs);
    uint8_t ignored[64];
    while (!threadShouldExit() && now() < deadline)
    {
        const int got = connection.read (ignored, sizeof (ignored), sliceMs);
        if (got != CommandConnection::timedOut && got <= 0)
            return;
    }
}
