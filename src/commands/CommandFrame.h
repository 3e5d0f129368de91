// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/CommandReply.h"
#include "commands/PanelCommand.h"
#include "device/FrameReader.h"

#include <optional>
#include <vector>

// The frames of the panel's command channel, laid out as the driver's frames are (a word,
// a byte count, the bytes; see DriverFrame). A request's word is the action's code, with
// the wait flag in bit 8 and nothing else; its bytes are the argument in UTF-8. A reply's
// word is the outcome; its bytes are the message line, a zero byte and the output.
class CommandFrame
{
public:
    // A request is small: the largest argument and nothing else.
    static constexpr size_t maxRequestBytes = PanelCommand::maxArgumentBytes;
    // A listing of the largest preset lists fits with room to spare.
    static constexpr size_t maxReplyBytes = size_t{1} << 18;
    static constexpr uint32_t waitFlag = 1u << 8;

    struct Request
    {
        PanelCommand command;
        // The panel was started for this command: it waits for the card or driver to come.
        bool waitForDevice = false;
    };

    static std::vector<uint8_t> encodeRequest (const PanelCommand& command, bool waitForDevice);
    // The request of a frame read from outside, checked strictly; nothing (with the reason)
    // for anything that is not exactly a valid command.
    static std::optional<Request> decodeRequest (const FrameReader::Frame& frame, juce::String& error);

    static std::vector<uint8_t> encodeReply (const CommandReply& reply);
    static std::optional<CommandReply> decodeReply (const FrameReader::Frame& frame);

private:
    // Valid UTF-8 text of the bytes, or nothing.
    static std::optional<juce::String> utf8Text (const uint8_t* bytes, size_t count);
};
