// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DriverStatus.h"
#include "platform/DebugLog.h"
#include "unit/DriverChannelFake.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace
{
// Checks how a DriverChannel finds, opens, uses and closes the driver's control device against a
// driver in memory, and how DriverStatus decodes a reply block. The channel owns a
// FakeDriverDevices that shares one FakeDriverWorld with the test. A test sets devices, errors or
// delays in that world, calls the channel, then reads back the opened paths, the sent blocks and
// the number of connections. Requests need a successful open() first; until then, and again after
// close(), they return closedResult and nothing reaches the world.
struct ChannelFixture : ::testing::Test
{
    // Must stay declared before channel: members are initialised in declaration order, and the
    // channel's initialiser passes this pointer on.
    std::shared_ptr<FakeDriverWorld> world = std::make_shared<FakeDriverWorld>();
    DriverChannel channel{std::make_unique<FakeDriverDevices> (world)};
};

// One row of the search table: what the fake system lists, and what open() must make of it.
struct SearchCase
{
    const char* name;
    bool listable;
    std::vector<FakeDriverWorld::Device> devices;
    bool opens;
    const char* openedPath; // nullptr: no open attempted
};

// Wraps a value that could be read. The table uses std::nullopt in the same place for a service or
// interface path whose read fails.
std::optional<juce::String> text (const char* t)
{
    return juce::String (t);
}

const juce::String tooLong = "/" + juce::String::repeatedString ("d", 1015) + "/global"; // control path 1024 long
const juce::String longest = "/" + juce::String::repeatedString ("d", 1014) + "/global"; // control path 1023 long

// Each device is given as id, service, interface path, and the order of devices matters. The
// search takes the first matching service and ends there, so an unreadable service fails the open
// only when it comes before the driver. The path without a separator shows how the name is built:
// "global" keeps its first character and becomes "gxmosctl".
std::vector<SearchCase> searchCases()
{
    return {
        {"no devices", true, {}, false, nullptr},
        {"devices cannot be listed", false, {{"0001", text ("sraudiosrv"), text ("/r/0001/global")}}, false, nullptr},
        {"other services only", true, {{"0001", text ("usbaudio"), text ("/r/0001/global")}}, false, nullptr},
        {"first of two drivers",
         true,
         {{"0001", text ("sraudiosrv"), text ("/r/0001/global")},
          {"0002", text ("sraudiosrv"), text ("/r/0002/global")}},
         true,
         "/r/0001/xmosctl"},
        {"service compared without case",
         true,
         {{"0001", text ("usbaudio"), text ("/r/0001/a")}, {"0002", text ("SRAudioSrv"), text ("/r/0002/global")}},
         true,
         "/r/0002/xmosctl"},
        {"unreadable service stops the search",
         true,
         {{"0001", std::nullopt, text ("/r/0001/global")}, {"0002", text ("sraudiosrv"), text ("/r/0002/global")}},
         false,
         nullptr},
        {"unreadable service after the driver",
         true,
         {{"0001", text ("sraudiosrv"), text ("/r/0001/global")}, {"0002", std::nullopt, text ("/r/0002/global")}},
         true,
         "/r/0001/xmosctl"},
        {"unreadable interface", true, {{"0001", text ("sraudiosrv"), std::nullopt}}, false, nullptr},
        {"reference string replaced",
         true,
         {{"0001", text ("sraudiosrv"), text ("/run/sorell/devices/0001/{4d36e96c}/global")}},
         true,
         "/run/sorell/devices/0001/{4d36e96c}/xmosctl"},
        {"path without separator", true, {{"0001", text ("sraudiosrv"), text ("global")}}, true, "gxmosctl"},
        {"over-long path not opened", true, {{"0001", text ("sraudiosrv"), tooLong}}, false, nullptr},
        {"longest path that fits", true, {{"0001", text ("sraudiosrv"), longest}}, true, nullptr},
    };
}
} // namespace

TEST (DriverChannelOpen, SearchesLikeTheSystemEnumeration)
{
    for (const auto& c : searchCases())
    {
        SCOPED_TRACE (c.name);
        auto world = std::make_shared<FakeDriverWorld>();
        world->listable = c.listable;
        world->devices = c.devices;
        DriverChannel channel (std::make_unique<FakeDriverDevices> (world));

        EXPECT_EQ (channel.open(), c.opens);
        EXPECT_EQ (channel.isOpen(), c.opens);
        // A row that opens but has a null openedPath, as the longest path does, gets no path check
        // here; the length of that path is checked in the next test.
        if (c.openedPath != nullptr)
        {
            EXPECT_EQ (world->openedPaths, juce::StringArray (c.openedPath));
        }
        else if (!c.opens)
        {
            EXPECT_TRUE (world->openedPaths.isEmpty());
        }

        // A request confirms the state from outside: 0 shows that a connection really answers,
        // closedResult that none was kept after a failed open.
        DriverChannel::ParamBlock out{};
        EXPECT_EQ (channel.paramRequest (DriverStatus::request(), out), c.opens ? 0 : DriverChannel::closedResult);
    }
}

TEST (DriverChannelOpen, ControlPathKeepsWithinThePathBuffer)
{
    // The last component is replaced, which makes the path one character longer: "global" has 6
    // characters, "xmosctl" 7. An interface path of 1022 therefore gives 1023 and still fits,
    // while one of 1023 would give 1024 and yields an empty string.
    EXPECT_EQ (DriverChannel::controlPathFor ("/a/b/global"), "/a/b/xmosctl");
    EXPECT_EQ (DriverChannel::controlPathFor ("/global"), "/xmosctl");
    EXPECT_EQ (DriverChannel::controlPathFor (longest).length(), 1023);
    EXPECT_TRUE (DriverChannel::controlPathFor (tooLong).isEmpty());
}

TEST_F (ChannelFixture, DebugLinesTellWhatHappened)
{
    DebugLog::Capture capture;
    world->listable = false;
    EXPECT_FALSE (channel.open());
    EXPECT_TRUE (capture.contains ("Invalid handle info value"));

    world->listable = true;
    world->addDriver ("0001", "/r/0001/global");
    // The log shows the error number as eight hexadecimal digits: ECONNREFUSED is 111 on Linux,
    // which is 0000006F.
    world->openError = ECONNREFUSED;
    EXPECT_FALSE (channel.open());
    EXPECT_TRUE (capture.contains ("Can't open asio device 0000006F"));

    world->openError = 0;
    EXPECT_TRUE (channel.open());
    EXPECT_TRUE (capture.contains ("Open Device success"));
}

TEST_F (ChannelFixture, RequestsOnAClosedChannelSendNothing)
{
    DriverChannel::ParamBlock param{};
    DriverChannel::CommandBlock command{};
    EXPECT_EQ (channel.paramRequest (DriverStatus::request(), param), DriverChannel::closedResult);
    EXPECT_EQ (channel.commandRequest (command, command), DriverChannel::closedResult);

    // The same must hold for a channel that was open once, so it is opened and closed before
    // asking again.
    world->addDriver ("0001", "/r/0001/global");
    ASSERT_TRUE (channel.open());
    channel.close();
    EXPECT_FALSE (channel.isOpen());
    EXPECT_EQ (world->connections(), 0);
    EXPECT_EQ (channel.paramRequest (DriverStatus::request(), param), DriverChannel::closedResult);
    EXPECT_EQ (world->requestCount(), 0u);
}

TEST_F (ChannelFixture, RequestsCarryTheirCodeAndWholeBlock)
{
    world->addDriver ("0001", "/r/0001/global");
    world->setStatusWord (32, 118);
    ASSERT_TRUE (channel.open());

    DriverChannel::ParamBlock reply{};
    // Word 0 is 3 for a set request, word 1 the item, and the values follow from word 2.
    const auto rate = DriverChannel::makeParam (3, 1, {48000});
    EXPECT_EQ (channel.paramRequest (rate, reply), 0);
    // The version comes from the status word put into the world above, so the reply block was
    // really filled in.
    EXPECT_EQ (DriverStatus (reply).version(), 118);

    DriverChannel::CommandBlock command{};
    DriverFrame::putWord (command.data(), 7);
    DriverChannel::CommandBlock commandReply{};
    EXPECT_EQ (channel.commandRequest (command, commandReply), 0);

    ASSERT_EQ (world->requestCount(), 2u);
    EXPECT_EQ (world->sentCodes[0], DriverFrame::paramCode);
    EXPECT_EQ (world->sentCodes[1], DriverFrame::commandCode);
    // Comparing vectors checks the length too, so a block cut short would fail even if its first
    // words were right.
    EXPECT_EQ (world->sentInputs[0], std::vector<uint8_t> (rate.begin(), rate.end()));
    EXPECT_EQ (world->sentInputs[1], std::vector<uint8_t> (command.begin(), command.end()));

    world->setFailing (true);
    EXPECT_EQ (channel.paramRequest (rate, reply), DriverChannel::failedResult);
    EXPECT_EQ (channel.commandRequest (command, commandReply), DriverChannel::failedResult);
    EXPECT_TRUE (channel.isOpen()) << "a failing request alone does not close the channel";
}

TEST_F (ChannelFixture, OpenAgainReplacesTheOpenDevice)
{
    world->addDriver ("0001", "/r/0001/global");
    ASSERT_TRUE (channel.open());
    ASSERT_TRUE (channel.open());
    EXPECT_EQ (world->connections(), 1);

    // With no device left the search fails, yet the earlier connection must be gone as well.
    world->devices.clear();
    EXPECT_FALSE (channel.open());
    EXPECT_EQ (world->connections(), 0) << "open() closes the old device first";
}

TEST_F (ChannelFixture, CloseWaitsForARequestInFlight)
{
    world->addDriver ("0001", "/r/0001/global");
    ASSERT_TRUE (channel.open());
    world->requestDelayMs = 100;

    // Starts at a value other than success, so the check for 0 below passes only if the request
    // stored it.
    int result = 1;
    std::thread page (
        [&]
        {
            DriverChannel::ParamBlock reply{};
            result = channel.paramRequest (DriverStatus::request(), reply);
        });
    // Bounded: a request that never reaches the driver fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    // Closing before the request has arrived would test nothing: the request could then find the
    // channel closed.
    while (world->requestCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const bool started = world->requestCount() > 0;
    channel.close();
    // Joined before the ASSERT below, which returns on failure: destroying a thread that is still
    // joinable ends the whole program. The join also makes it safe to read result here.
    page.join();

    ASSERT_TRUE (started) << "the request never reached the driver";
    EXPECT_EQ (result, 0);
    EXPECT_FALSE (world->closedUnderRequest);
    EXPECT_EQ (world->connections(), 0);
}

// A driver that accepts but never answers costs one request time-out, after which the
// channel stays closed for a second: the message thread, which waits for the channel
// while the worker's request runs, is held at most once a second.
TEST (DriverChannelHungDriver, NotReopenedForASecondAfterATimeOut)
{
    auto world = std::make_shared<FakeDriverWorld>();
    world->addDriver ("0001", "/r/0001/global");
    // The channel reads this variable through the lambda, so the test moves time by changing it
    // and never sleeps.
    auto now = std::chrono::steady_clock::time_point() + std::chrono::hours (1);
    DriverChannel channel (std::make_unique<FakeDriverDevices> (world), [&] { return now; });
    DebugLog::Capture capture;

    ASSERT_TRUE (channel.open());
    world->timeOutRequests = true;
    DriverChannel::ParamBlock reply{};
    EXPECT_EQ (channel.paramRequest (DriverStatus::request(), reply), DriverChannel::failedResult);
    EXPECT_TRUE (capture.lines().joinIntoString ("\n").contains ("did not answer in time"));

    const auto opensBefore = world->openedPaths.size();
    // One millisecond short of the back-off, counted from the time-out, since the clock has not
    // moved in between.
    now += DriverChannel::reopenBackOff - std::chrono::milliseconds (1);
    EXPECT_FALSE (channel.open());
    EXPECT_FALSE (channel.isOpen()) << "open() still closes what was open";
    EXPECT_EQ (world->openedPaths.size(), opensBefore) << "no connection is even tried";

    // Now exactly reopenBackOff has passed, and that is already enough to open.
    now += std::chrono::milliseconds (1);
    EXPECT_TRUE (channel.open());
    world->timeOutRequests = false;
    EXPECT_EQ (channel.paramRequest (DriverStatus::request(), reply), 0);

    // A request that the driver refuses is no time-out: the channel opens again at once.
    world->setFailing (true);
    EXPECT_EQ (channel.paramRequest (DriverStatus::request(), reply), DriverChannel::failedResult);
    EXPECT_TRUE (channel.open());
}

TEST (DriverStatus, ReplyFieldsAndStatusMessageBlock)
{
    DriverChannel::ParamBlock reply{};
    // Offsets are in bytes, not words.
    const auto put = [&] (size_t offset, uint32_t value) { DriverFrame::putWord (reply.data() + offset, value); };
    // The top bit is set, so the message block must carry this as the negative int32 with the same
    // bits, -1515870811.
    put (0, 0xA5A5A5A5);
    put (4, 7293);
    put (12, 48000);
    put (16, 3);
    put (20, 128);
    put (24, 0);
    put (28, 2);
    put (32, 118);
    put (40, 123456);
    // The four ducking values are single bytes sharing one word: on, threshold, depth, speed.
    reply[48] = 1;
    reply[49] = 40;
    reply[50] = 60;
    reply[51] = 80;
    reply[127] = 0xFF; // words beyond the table do not leak into the block

    const DriverStatus status (reply);
    EXPECT_EQ (status.sampleRate(), 48000);
    EXPECT_EQ (status.latency(), 3);
    EXPECT_EQ (status.bufferSize(), 128);
    EXPECT_TRUE (status.duckingOn());
    EXPECT_EQ (status.duckingThreshold(), 40);
    EXPECT_EQ (status.duckingDepth(), 60);
    EXPECT_EQ (status.duckingSpeed(), 80);

    // Slots 1 to 5 hold the words from offsets 28, 32, 40, 0 and 4, in that order. Rate, latency,
    // buffer size and the ducking bytes are not part of the block.
    const PanelMessage::Block expected{0, 2, 118, 123456, static_cast<int32_t> (0xA5A5A5A5), 7293, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0,   0};
    EXPECT_EQ (status.messageBlock(), expected);

    // A status request is a read, not a set (word 0 is not 3), of item 4, with no values after it.
    const auto request = DriverStatus::request();
    EXPECT_EQ (DriverFrame::getWord (request.data()), 4u);
    EXPECT_EQ (DriverFrame::getWord (request.data() + 4), 4u);
    EXPECT_TRUE (std::all_of (request.begin() + 8, request.end(), [] (uint8_t b) { return b == 0; }));
}
