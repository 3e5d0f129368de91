// SPDX-License-Identifier: GPL-3.0-or-later
// Commands for the running panel: the command line read into one action, the channel's
// frames read back strictly, and the names offered for a preset that is not in the list.
#include "commands/ClosestNames.h"
#include "commands/CommandFrame.h"
#include "commands/CommandLine.h"
#include "device/DriverFrame.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace
{
using Mode = CommandLine::Mode;
using Action = PanelCommand::Action;

// One row of the parse table. Rows use designated initializers, so a field left out keeps its
// default, and a row without an action expects the parse to carry no command.
struct LineCase
{
    // Held as UTF-8 bytes, since some rows carry Chinese preset names. They become juce strings in
    // argumentsOf.
    std::vector<const char*> arguments;
    Mode mode;
    std::optional<Action> action = std::nullopt;
    const char* argument = "";
    bool start = false;
    const char* errorPart = ""; // a part of the usage error
};

// Decodes explicitly with fromUTF8, because juce's plain constructor from const char* expects
// ASCII and would garble a name like 快歌2.
juce::StringArray argumentsOf (const LineCase& c)
{
    juce::StringArray arguments;
    for (const auto* a : c.arguments)
        arguments.add (juce::String::fromUTF8 (a));
    return arguments;
}

// Builds a frame without going through the encoder, so a test can pair any word with any bytes,
// including pairs that no command would produce. The std::string carries its own length, so zero
// bytes inside it are kept.
FrameReader::Frame frameOf (uint32_t word, const std::string& bytes)
{
    return {word, std::vector<uint8_t> (bytes.begin(), bytes.end())};
}

// A frame as the other end sends it, read back through the channel's reader.
FrameReader::Frame readBack (const std::vector<uint8_t>& encoded, size_t limit)
{
    // The limit is the largest payload the reader accepts, so callers pass the request or the
    // reply bound to match what they encoded.
    FrameReader reader (limit);
    reader.feed (encoded.data(), encoded.size());
    auto frame = reader.next();
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. An empty frame
    // stands in on failure, so the caller never dereferences an empty optional.
    EXPECT_TRUE (frame.has_value());
    return frame.value_or (FrameReader::Frame{});
}
} // namespace

// Runs each row through CommandLine::parse and compares mode, start flag, error text and command.
// New options or changed usage errors need a row here.
TEST (PanelCommand, CommandLineTable)
{
    // Some rows settle less obvious rules. Help wins over an action given beside it. A value may
    // follow as its own argument or after an equals sign, and only the first equals sign splits,
    // so --preset=x=y gives x=y. --start may stand on either side of the action. A scene must be
    // written as exactly one digit from 1 to 5, so 03 and 2.0 are refused although both could be
    // read as numbers. An option is not taken as the value of the one before it: --scene --start
    // fails and names '--start'.
    const LineCase cases[] = {
        {.arguments = {}, .mode = Mode::startPanel},
        {.arguments = {"--help"}, .mode = Mode::help},
        {.arguments = {"--scene", "3", "-h"}, .mode = Mode::help},
        {.arguments = {"--scene", "1"}, .mode = Mode::forward, .action = Action::recallScene, .argument = "1"},
        {.arguments = {"--scene=5"}, .mode = Mode::forward, .action = Action::recallScene, .argument = "5"},
        {.arguments = {"--store-scene", "2"}, .mode = Mode::forward, .action = Action::storeScene, .argument = "2"},
        {.arguments = {"--start", "--scene", "4"},
         .mode = Mode::forward,
         .action = Action::recallScene,
         .argument = "4",
         .start = true},
        {.arguments = {"--scene", "4", "--start"},
         .mode = Mode::forward,
         .action = Action::recallScene,
         .argument = "4",
         .start = true},
        {.arguments = {"--preset", "快歌2"},
         .mode = Mode::forward,
         .action = Action::choosePreset,
         .argument = "快歌2"},
        {.arguments = {"--preset", "a=b c"},
         .mode = Mode::forward,
         .action = Action::choosePreset,
         .argument = "a=b c"},
        {.arguments = {"--preset=x=y"}, .mode = Mode::forward, .action = Action::choosePreset, .argument = "x=y"},
        {.arguments = {"--list-presets"}, .mode = Mode::forward, .action = Action::listPresets},
        {.arguments = {"--page", "routing"}, .mode = Mode::forward, .action = Action::showPage, .argument = "routing"},
        {.arguments = {"--ducking", "off"}, .mode = Mode::forward, .action = Action::setDucking, .argument = "off"},
        {.arguments = {"--scene", "0"}, .mode = Mode::usageError, .errorPart = "1 to 5"},
        {.arguments = {"--scene", "6"}, .mode = Mode::usageError, .errorPart = "1 to 5"},
        {.arguments = {"--scene", "03"}, .mode = Mode::usageError, .errorPart = "1 to 5"},
        {.arguments = {"--scene", "2.0"}, .mode = Mode::usageError, .errorPart = "1 to 5"},
        {.arguments = {"--scene"}, .mode = Mode::usageError, .errorPart = "needs a value"},
        {.arguments = {"--scene", "--start"}, .mode = Mode::usageError, .errorPart = "'--start'"},
        {.arguments = {"--scene", "1", "--page", "driver"}, .mode = Mode::usageError, .errorPart = "one action"},
        {.arguments = {"--page", "Driver"}, .mode = Mode::usageError, .errorPart = "hardware, driver or routing"},
        {.arguments = {"--ducking", "1"}, .mode = Mode::usageError, .errorPart = "on or off"},
        {.arguments = {"--list-presets=all"}, .mode = Mode::usageError, .errorPart = "takes no value"},
        {.arguments = {"--preset", ""}, .mode = Mode::usageError, .errorPart = "empty"},
        {.arguments = {"--preset", "a\tb"}, .mode = Mode::usageError, .errorPart = "control character"},
        {.arguments = {"--start"}, .mode = Mode::usageError, .errorPart = "needs an action"},
        {.arguments = {"--scenes", "1"}, .mode = Mode::usageError, .errorPart = "unknown option '--scenes'"},
        {.arguments = {"scene"}, .mode = Mode::usageError, .errorPart = "unknown option"},
    };
    for (const auto& c : cases)
    {
        const auto parsed = CommandLine::parse (argumentsOf (c));
        // The joined arguments label every failure message, since all rows share the same checks.
        const auto line = argumentsOf (c).joinIntoString (" ");
        EXPECT_EQ (parsed.mode, c.mode) << line << ": " << parsed.error;
        // A usage error must not leave the start flag set, even when --start was on the line, as
        // in --start alone.
        EXPECT_EQ (parsed.startIfMissing, c.start && c.mode == Mode::forward) << line;
        EXPECT_TRUE (parsed.error.contains (c.errorPart)) << line << ": " << parsed.error;
        // Stops the test on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ (parsed.command.has_value(), c.action.has_value()) << line;
        // Here both sides are known to be empty, so there is no command to compare.
        if (!c.action)
            continue;
        EXPECT_EQ (parsed.command->action(), *c.action) << line;
        EXPECT_EQ (parsed.command->argument(), juce::String::fromUTF8 (c.argument)) << line;
    }
}

// The bound counts UTF-8 bytes, not characters: 85 × 3 + 1 = 256 bytes pass with only 86
// characters, and one more byte is a usage error.
TEST (PanelCommand, LongPresetNamesAreRefused)
{
    // 85 characters of three bytes and one of one: exactly the bound.
    const auto longest = juce::String::repeatedString (utf8 ("名"), PanelCommand::maxArgumentBytes / 3) + "x";
    EXPECT_EQ (CommandLine::parse ({"--preset", longest}).mode, Mode::forward);
    EXPECT_EQ (CommandLine::parse ({"--preset", longest + "y"}).mode, Mode::usageError);
}

// Sends each action through the whole path, from make to encodeRequest, the channel's reader and
// decodeRequest, once with and once without the wait flag. A new action needs an entry here to be
// covered.
TEST (PanelCommand, EveryCommandComesBackFromItsFrame)
{
    for (const auto& [action, argument] :
         std::vector<std::pair<Action, const char*>>{{Action::recallScene, "3"},
                                                     {Action::storeScene, "5"},
                                                     {Action::choosePreset, "出厂KTV效果"},
                                                     {Action::listPresets, ""},
                                                     {Action::showPage, "driver"},
                                                     {Action::setDucking, "on"}})
        for (const bool wait : {false, true})
        {
            // Shared by make and decodeRequest, so whichever step fails leaves its reason for the
            // assertion message.
            juce::String error;
            const auto command = PanelCommand::make (action, utf8 (argument), error);
            ASSERT_TRUE (command.has_value()) << error;
            const auto frame = readBack (CommandFrame::encodeRequest (*command, wait), CommandFrame::maxRequestBytes);
            const auto request = CommandFrame::decodeRequest (frame, error);
            ASSERT_TRUE (request.has_value()) << error;
            EXPECT_EQ (request->command.action(), action);
            EXPECT_EQ (request->command.argument(), utf8 (argument));
            EXPECT_EQ (request->waitForDevice, wait);
        }
}

// Feeds decodeRequest frames that did not come from encodeRequest. The decoder has to repeat the
// checks of the command line, since the bytes may come from any program.
TEST (PanelCommand, RequestsFromOutsideAreCheckedStrictly)
{
    // One byte over the bound, here 257 bytes of one-byte characters, so nothing but the length
    // can be the reason for refusal.
    const std::string longName (PanelCommand::maxArgumentBytes + 1, 'a');
    // The frame's word holds the action number together with flag bits, and unknown bits must not
    // be masked away: 1 | (1u << 9) is 513, which is refused although its low bits name a valid
    // action. The row with a zero byte gives its length, 2, because a plain literal would end at
    // the zero and leave a valid "1".
    const std::pair<FrameReader::Frame, const char*> refused[] = {
        {frameOf (0, "1"), "unknown action"},
        {frameOf (7, ""), "unknown action"},
        {frameOf (1 | (1u << 9), "1"), "unknown action"}, // a flag the panel does not know
        {frameOf (0x80000001, "1"), "unknown action"},
        {frameOf (1, "9"), "1 to 5"},
        {frameOf (1, std::string ("1\0", 2)), "not UTF-8 text"},
        {frameOf (3, "\xff\xfe"), "not UTF-8 text"},
        {frameOf (3, "a\xc0\x80"), "not UTF-8 text"}, // an overlong zero
        {frameOf (3, "a\nb"), "control character"},
        {frameOf (3, longName), "too long"},
        {frameOf (4, "x"), "no argument"},
        {frameOf (5, "../driver"), "hardware, driver or routing"},
    };
    for (const auto& [frame, reason] : refused)
    {
        // Fresh for each row, so a reason left over from an earlier frame cannot satisfy the
        // check.
        juce::String error;
        EXPECT_FALSE (CommandFrame::decodeRequest (frame, error).has_value()) << reason;
        EXPECT_TRUE (error.contains (reason)) << error;
    }

    // A request announcing more than a request may hold is never taken in at all.
    const std::string huge (CommandFrame::maxRequestBytes + 1, 'a');
    // The payload is one byte over the request limit. The encoder does not apply that limit, so
    // the refusal has to come from the reader.
    const auto encoded = DriverFrame::encode (3, reinterpret_cast<const uint8_t*> (huge.data()), huge.size());
    FrameReader reader (CommandFrame::maxRequestBytes);
    // Only the header is fed, which shows that the announced length alone is enough to refuse the
    // frame, before any payload is buffered.
    reader.feed (encoded.data(), DriverFrame::headerSize);
    EXPECT_FALSE (reader.next().has_value());
    // An empty result from next() could also mean that more bytes are awaited, so failed() is what
    // tells a refusal apart.
    EXPECT_TRUE (reader.failed());
}

// A reply carries its outcome in the frame's word and both texts in the payload, with a zero byte
// between them. Quotes, line breaks and multi-byte characters must survive the trip.
TEST (PanelCommand, RepliesKeepTheirLineAndOutput)
{
    const CommandReply reply{CommandReply::Outcome::refused, utf8 ("没有 \"x\""), "a\nb\n"};
    const auto back =
        CommandFrame::decodeReply (readBack (CommandFrame::encodeReply (reply), CommandFrame::maxReplyBytes));
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->outcome, reply.outcome);
    EXPECT_EQ (back->message, reply.message);
    EXPECT_EQ (back->output, reply.output);

    // A listing longer than a reply ends with its last whole line.
    const auto line = utf8 ("出厂专业效果\n");
    // Each line takes 6 × 3 + 1 = 19 bytes. Rounding the quotient down and adding one line always
    // passes the limit, whatever its value.
    const auto lines = juce::String::repeatedString (
        line, static_cast<int> (CommandFrame::maxReplyBytes / line.getNumBytesAsUTF8()) + 1);
    const auto cut = CommandFrame::decodeReply (
        readBack (CommandFrame::encodeReply (CommandReply::done ("many", lines)), CommandFrame::maxReplyBytes));
    ASSERT_TRUE (cut.has_value());
    // A prefix of the listing that ends in a line break holds whole lines only, so no preset name
    // and no multi-byte character is cut in half. The length check then proves that something was
    // really left out.
    EXPECT_TRUE (cut->output.endsWith ("\n"));
    EXPECT_TRUE (lines.startsWith (cut->output));
    EXPECT_LT (cut->output.length(), lines.length());

    EXPECT_FALSE (CommandFrame::decodeReply (frameOf (0, "no separator")).has_value());
    // This payload does have its separator, so the unknown outcome 9 is what gets it refused.
    EXPECT_FALSE (CommandFrame::decodeReply (frameOf (9, std::string ("x\0", 2))).has_value());
}

TEST (PanelCommand, ClosestNamesPutContainingNamesFirstThenNearOnes)
{
    // 快歌2 is listed twice on purpose: a name is offered once, however often it appears.
    const juce::StringArray names{utf8 ("出厂云效果"), utf8 ("快歌2"), utf8 ("快歌3"), utf8 ("大混响1"),
                                  "KTV Live",          "ktv",          utf8 ("快歌2")};
    // The two names containing 快歌 lead, and the rest follow by edit distance: ktv 3, 大混响1 4, 出厂云效果
    // 5. KTV Live, at 8, falls outside the limit of five.
    EXPECT_EQ (ClosestNames::find (utf8 ("快歌"), names, 5),
               (juce::StringArray{utf8 ("快歌2"), utf8 ("快歌3"), "ktv", utf8 ("大混响1"), utf8 ("出厂云效果")}));
    // Containment ignores case, and the closer ktv comes before KTV Live although it stands later
    // in the list.
    EXPECT_EQ (ClosestNames::find ("KTV", names, 2), (juce::StringArray{"ktv", "KTV Live"}));
    EXPECT_EQ (ClosestNames::find (utf8 ("大混响9"), names, 1), juce::StringArray{utf8 ("大混响1")});
    EXPECT_TRUE (ClosestNames::find ("x", {}, 5).isEmpty());
    // Two substitutions, k to s and e to i, and the added g.
    EXPECT_EQ (ClosestNames::editDistance ("kitten", "sitting"), 3);
    EXPECT_EQ (ClosestNames::editDistance (utf8 ("快歌2"), utf8 ("快歌")), 1);
}
