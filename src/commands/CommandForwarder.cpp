// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/CommandForwarder.h"

#include "commands/CommandFrame.h"
#include "commands/CommandLine.h"
#include "commands/CommandServer.h"
#include "device/FrameReader.h"
#include "platform/CommandChannel.h"

#include <cstdio>

namespace
{
// Carries one command to the panel and turns what comes back into an exit status. run() parses the
// arguments and picks send() or startAndSend(); both obtain a connection and hand it to
// exchange(), which writes one request frame and reads until a whole reply frame is there.
// fromReply() then maps the outcome to a status. Failures travel as a Result too, so print() is
// the one place that writes the status line.
constexpr int writeTimeoutMs = 3000;
// The panel's own bound, and time for its reply to travel.
constexpr int replyTimeoutMs = CommandServer::replyTimeoutMs + 5000;
// Pause between connection attempts: at most about 300 of them fit in the 30000 ms allowed for a
// start.
constexpr int retryMs = 100;

const char* const noPanelText = "no panel is running for this user (start it, or add --start)";

CommandForwarder::Result failure (int status, const juce::String& line)
{
    return {status, line, {}};
}
} // namespace

std::optional<int> CommandForwarder::run (const juce::StringArray& arguments)
{
    const auto parsed = CommandLine::parse (arguments);
    switch (parsed.mode)
    {
        // No status tells the caller to carry on as the panel itself.
        case CommandLine::Mode::startPanel:
            return std::nullopt;
        case CommandLine::Mode::help:
            std::fputs (CommandLine::helpText().toRawUTF8(), stdout);
            return done;
        case CommandLine::Mode::usageError:
            print (failure (usageError, parsed.error + " (see --help)"));
            return usageError;
        case CommandLine::Mode::forward:
            break;
    }
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // The parser sets forward mode only after storing a command, so the optional is filled here.
    const auto result = parsed.startIfMissing ? startAndSend (*parsed.command, program) : send (*parsed.command);
    print (result);
    return result.status;
}

CommandForwarder::Result CommandForwarder::send (const PanelCommand& command, bool waitForDevice)
{
    auto dialled = CommandChannel::connect();
    // Both cases exit with status 3; only the text tells an absent panel from a connection that
    // failed for another reason.
    if (dialled.connection == nullptr)
        return failure (noPanel, dialled.noPanel ? juce::String (noPanelText) : dialled.why);
    return exchange (*dialled.connection, command, waitForDevice);
}

CommandForwarder::Result CommandForwarder::startAndSend (const PanelCommand& command, const juce::File& program)
{
    auto dialled = CommandChannel::connect();
    // A panel found at the first try is asked without the wait flag; one reached in the loop below
    // is asked with it.
    if (dialled.connection != nullptr)
        return exchange (*dialled.connection, command, false);
    if (!dialled.noPanel)
        return failure (noPanel, dialled.why);

    // Started on its own: the panel outlives this program, its output going nowhere.
    juce::ChildProcess panel;
    // The program gets no arguments, which parse as startPanel, so the child does not become
    // another forwarder.
    if (!panel.start (juce::StringArray{program.getFullPathName()}, 0))
        return failure (noPanel, "the panel could not be started from " + program.getFullPathName());
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (startTimeoutMs);
    for (;;)
    {
        dialled = CommandChannel::connect();
        // The panel we started, or one that another start got going first.
        if (dialled.connection != nullptr)
            return exchange (*dialled.connection, command, true);
        // Only an absent panel is worth another try; any other connection error ends the wait at
        // once.
        if (!dialled.noPanel)
            return failure (noPanel, dialled.why);
        // Tested after the connection attempt, so a child that has already ended does no harm when
        // another panel answers.
        if (!panel.isRunning())
            return failure (noPanel, "the panel ended at once (is there a display?)");
        if (juce::Time::getMillisecondCounter() > deadline)
            return failure (noPanel, "the panel started but did not answer within " +
                                         juce::String (startTimeoutMs / 1000) + " s");
        juce::Thread::sleep (retryMs);
    }
}

CommandForwarder::Result CommandForwarder::exchange (CommandConnection& connection, const PanelCommand& command,
                                                     bool waitForDevice)
{
    const auto request = CommandFrame::encodeRequest (command, waitForDevice);
    if (!connection.write (request.data(), request.size(), writeTimeoutMs))
        return failure (noAnswer, "the panel did not take the command");

    FrameReader reader (CommandFrame::maxReplyBytes);
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (replyTimeoutMs);
    for (;;)
    {
        // Looked at before each read, because a reply may be spread over several reads and the
        // last one may have completed it.
        if (const auto frame = reader.next())
        {
            const auto reply = CommandFrame::decodeReply (*frame);
            return reply ? fromReply (*reply) : failure (noAnswer, "the panel's reply could not be read");
        }
        const auto now = juce::Time::getMillisecondCounter();
        if (reader.failed() || now > deadline)
            return failure (noAnswer, "the panel did not answer in time");
        uint8_t buffer[4096];
        // The check above has ruled out now > deadline, so the unsigned difference cannot wrap; it
        // is 0 at the deadline itself.
        const int got = connection.read (buffer, sizeof (buffer), static_cast<int> (deadline - now));
        // Has to come before the test for 0 or less, which takes the value to mean a closed
        // channel. The deadline check ends the loop.
        if (got == CommandConnection::timedOut)
            continue;
        if (got <= 0)
            return failure (noAnswer, "the panel closed the channel without an answer");
        reader.feed (buffer, static_cast<size_t> (got));
    }
}

CommandForwarder::Result CommandForwarder::fromReply (const CommandReply& reply)
{
    switch (reply.outcome)
    {
        case CommandReply::Outcome::done:
            return {done, reply.message, reply.output};
        case CommandReply::Outcome::refused:
            return failure (refused, reply.message);
        // Shares status 2 with a command line refused locally.
        case CommandReply::Outcome::badRequest:
            return failure (usageError, "the panel refused the request: " + reply.message);
        case CommandReply::Outcome::noAnswer:
            break;
    }
    return failure (noAnswer, reply.message);
}

void CommandForwarder::print (const Result& result)
{
    if (result.output.isNotEmpty())
        std::fputs (result.output.toRawUTF8(), stdout);
    // Flushed first so that a listing comes before the status line when both streams go to the
    // same terminal.
    std::fflush (stdout);
    std::fprintf (stderr, "sorell-panel: %s\n", result.line.toRawUTF8());
}
