// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/CommandFrame.h"

#include "device/DriverFrame.h"

#include <algorithm>

// Translates commands and replies to and from the bytes of the channel. Both encoders finish in
// DriverFrame::encode; both decoders take a frame that FrameReader has already put together and
// return nothing as soon as one check fails. Text in either direction passes through utf8Text, and
// a request is finally rebuilt by PanelCommand::make, so it meets the same checks as one typed on
// the command line.
std::vector<uint8_t> CommandFrame::encodeRequest (const PanelCommand& command, bool waitForDevice)
{
    // An action code of 2 with the flag travels as 0x102, so action codes have to leave bit 8
    // free.
    const auto word = static_cast<uint32_t> (command.action()) | (waitForDevice ? waitFlag : 0);
    const auto text = command.argument().toStdString();
    return DriverFrame::encode (word, reinterpret_cast<const uint8_t*> (text.data()), text.size());
}

std::optional<CommandFrame::Request> CommandFrame::decodeRequest (const FrameReader::Frame& frame, juce::String& error)
{
    // Only the wait flag is cleared; any other extra bit stays in the code that is looked up.
    const auto action = PanelCommand::actionOf (frame.word & ~waitFlag);
    if (!action)
    {
        error = "unknown action code " + juce::String::toHexString (static_cast<juce::int64> (frame.word));
        return std::nullopt;
    }
    if (frame.bytes.size() > maxRequestBytes)
    {
        error = "the argument is too long";
        return std::nullopt;
    }
    const auto text = utf8Text (frame.bytes.data(), frame.bytes.size());
    if (!text)
    {
        error = "the argument is not UTF-8 text";
        return std::nullopt;
    }
    auto command = PanelCommand::make (*action, *text, error);
    if (!command)
        return std::nullopt;
    return Request{*command, (frame.word & waitFlag) != 0};
}

std::vector<uint8_t> CommandFrame::encodeReply (const CommandReply& reply)
{
    auto bytes = reply.message.toStdString();
    bytes.push_back ('\0');
    // The limit counts UTF-8 bytes. With room for 10 after the message, the search for a line end
    // runs back from index 9, so at most 10 bytes stay. If it finds none, npos + 1 wraps to 0 and
    // the output is dropped whole.
    auto output = reply.output.toStdString();
    // A listing too long for a reply ends with the last whole line that fits.
    if (bytes.size() + output.size() > maxReplyBytes)
        output.resize (output.rfind ('\n', maxReplyBytes - bytes.size() - 1) + 1);
    bytes += output;
    return DriverFrame::encode (static_cast<uint32_t> (reply.outcome), reinterpret_cast<const uint8_t*> (bytes.data()),
                                bytes.size());
}

std::optional<CommandReply> CommandFrame::decodeReply (const FrameReader::Frame& frame)
{
    // noAnswer is the highest outcome, so the cast at the end gives a named value.
    if (frame.word > static_cast<uint32_t> (CommandReply::Outcome::noAnswer))
        return std::nullopt;
    const auto& bytes = frame.bytes;
    // The first zero is the separator; a second one lands in the output, where utf8Text refuses
    // it.
    const auto zero = std::find (bytes.begin(), bytes.end(), uint8_t{0});
    if (zero == bytes.end())
        return std::nullopt;
    const auto split = static_cast<size_t> (zero - bytes.begin());
    const auto message = utf8Text (bytes.data(), split);
    const auto output = utf8Text (bytes.data() + split + 1, bytes.size() - split - 1);
    if (!message || !output)
        return std::nullopt;
    return CommandReply{static_cast<CommandReply::Outcome> (frame.word), *message, *output};
}

std::optional<juce::String> CommandFrame::utf8Text (const uint8_t* bytes, size_t count)
{
    const auto* chars = reinterpret_cast<const char*> (bytes);
    if (count == 0)
        return juce::String();
    if (std::find (chars, chars + count, '\0') != chars + count ||
        !juce::CharPointer_UTF8::isValidString (chars, static_cast<int> (count)))
        return std::nullopt;
    // Only the shortest encoding of each character, and no surrogates: an overlong form
    // could hide a zero or a control character from a check made on the bytes.
    size_t shortest = 0;
    for (juce::CharPointer_UTF8 c (chars); c.getAddress() < chars + count; ++c)
    {
        const auto character = *c;
        if (character == 0 || (character >= 0xd800 && character <= 0xdfff))
            return std::nullopt;
        // The bytes C0 AF decode to "/", which needs 1 byte, not 2, so the totals differ and the
        // text is refused.
        shortest += juce::CharPointer_UTF8::getBytesRequiredFor (character);
    }
    if (shortest != count)
        return std::nullopt;
    return juce::String::fromUTF8 (chars, static_cast<int> (count));
}
