// SPDX-License-Identifier: GPL-3.0-or-later
// The driver's request thread against a driver in memory whose replies the test holds (the
// fake's gate): what reaches the driver and in which order, what replies reach, and when.
#include "device/DriverRequests.h"
#include "device/DriverClient.h"
#include "device/MessageCodes.h"
#include "panels/driver/DriverParam.h"
#include "panels/driver/DuckingSoftPanel.h"
#include "support/MessagePump.h"
#include "support/SettleRequests.h"
#include "unit/DriverChannelFake.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The news of the request thread, as the main content would take it.
struct NewsRecorder : juce::MessageListener
{
    std::vector<std::pair<int, int>> news; // type, value

    void handleMessage (const juce::Message& message) override
    {
        if (const auto* m = dynamic_cast<const PanelMessage*> (&message))
            news.emplace_back (m->getType(), m->getValue());
    }

    int count (int type) const
    {
        return static_cast<int> (std::count_if (news.begin(), news.end(), [type] (auto n) { return n.first == type; }));
    }
};

// One request as the driver received it: "set 15: 1 2 3", "route write", "route read".
std::string describe (uint32_t code, const std::vector<uint8_t>& input)
{
    if (code == DriverFrame::commandCode)
        return DriverFrame::getWord (input.data()) == 8 ? "route write" : "route read";
    std::string text = (DriverFrame::getWord (input.data()) == 3 ? "set " : "get ") +
                       std::to_string (DriverFrame::getWord (input.data() + 4));
    if (DriverFrame::getWord (input.data()) == 3)
    {
        text += ":";
        for (size_t word = 2; word < 5; ++word)
            text += " " + std::to_string (DriverFrame::getWord (input.data() + 4 * word));
    }
    return text;
}

struct RequestsFixture : ::testing::Test
{
    std::shared_ptr<FakeDriverWorld> world = std::make_shared<FakeDriverWorld>();
    NewsRecorder recorder;
    std::unique_ptr<DriverRequests> requests;

    RequestsFixture()
    {
        world->addDriver ("0001", "/r/0001/global");
        world->setStatusWord (32, 118);
    }

    ~RequestsFixture() override
    {
        world->setGate (false);
        requests.reset();
    }

    // With news, the thread also polls the status and reopens a lost channel.
    void start (bool withNews = false)
    {
        requests = std::make_unique<DriverRequests> (std::make_unique<FakeDriverDevices> (world),
                                                     withNews ? &recorder : nullptr);
        requests->openNow();
        requests->start();
    }

    // Holds the next request the thread sends until release().
    void holdNext() { world->setGate (true); }
    void release() { world->setGate (false); }
    bool waitUntilHeld()
    {
        return MessagePump::runUntil ([&] { return world->requestsHeld() == 1; });
    }

    void set (DriverClient& client, DriverParam::Item item, std::initializer_list<uint32_t> values,
              std::function<void (int)> onReply = {})
    {
        const std::vector<uint32_t> copy (values);
        client.post (DriverParam::setKey (item),
                     [item, copy, onReply] (DriverRequests::Link& link) -> DriverRequests::Delivery
                     {
                         const auto word = [&copy] (size_t i) { return i < copy.size() ? copy[i] : 0u; };
                         const int result = link.set (item, {word (0), word (1), word (2)});
                         if (!onReply)
                             return {};
                         return [onReply, result] { onReply (result); };
                     });
    }

    std::vector<std::string> sent() const
    {
        const std::lock_guard<std::mutex> g (world->lock);
        std::vector<std::string> lines;
        for (size_t i = 0; i < world->sentCodes.size(); ++i)
            if (!(world->sentCodes[i] == DriverFrame::paramCode &&
                  DriverFrame::getWord (world->sentInputs[i].data()) == 4))
                lines.push_back (describe (world->sentCodes[i], world->sentInputs[i]));
        return lines;
    }

    RouteMatrix lastWritten() const
    {
        const std::lock_guard<std::mutex> g (world->lock);
        for (size_t i = world->sentInputs.size(); i-- > 0;)
            if (world->sentCodes[i] == DriverFrame::commandCode &&
                DriverFrame::getWord (world->sentInputs[i].data()) == 8)
                return RouteMatrix::readFrom (world->sentInputs[i].data() + 4);
        return {};
    }

    void settle() { ASSERT_TRUE (settleRequests (*requests)); }
};

RouteMatrix withCells (std::initializer_list<int> cells)
{
    RouteMatrix m;
    for (const int cell : cells)
        m.cells[static_cast<size_t> (cell)] = 1;
    return m;
}
} // namespace

// While the driver holds one request, newer values of the same item replace the queued
// ones in their place; other items keep their order, and routing writes merge into one.
TEST_F (RequestsFixture, QueuedSetsOfOneItemCoalesceAndOrderHolds)
{
    start();
    DriverClient client (requests.get());
    holdNext();
    set (client, DriverParam::duckingParameters, {1, 1, 1});
    ASSERT_TRUE (waitUntilHeld());

    set (client, DriverParam::duckingParameters, {2, 2, 2});
    set (client, DriverParam::sampleRate, {48000});
    set (client, DriverParam::latency, {4});
    set (client, DriverParam::duckingParameters, {3, 3, 3});
    set (client, DriverParam::sampleRate, {44100});
    // Two edits of the routing page: each changes its own cell; both reach the driver.
    client.postRouteWrite (DriverRequests::RouteWrite::edit ({}, withCells ({48})), {});
    client.postRouteWrite (DriverRequests::RouteWrite::edit (withCells ({48}), withCells ({48, 560})), {});
    release();
    settle();

    EXPECT_EQ (sent(), (std::vector<std::string>{"set 15: 1 1 1", "set 15: 3 3 3", "set 1: 44100 0 0", "set 3: 4 0 0",
                                                 "route write"}));
    EXPECT_EQ (lastWritten().connectedCells(), (std::vector<int>{48, 560}));
}

// A routing write only sets the cells the user changed: a loopback switch written by the
// driver page after the routing page last read is kept.
TEST_F (RequestsFixture, RoutingWriteKeepsCellsItDidNotChange)
{
    start();
    DriverClient client (requests.get());
    client.post ({},
                 [] (DriverRequests::Link& link) -> DriverRequests::Delivery
                 {
                     link.readRoutes();
                     return {};
                 });
    // A switch's read-modify-write as the driver page posts it.
    client.post ("route-switch-0",
                 [] (DriverRequests::Link& link) -> DriverRequests::Delivery
                 {
                     auto matrix = link.readRoutes();
                     matrix->cells[0] = matrix->cells[29] = 1;
                     link.writeRoutes (*matrix);
                     return {};
                 });
    // The routing page had read the empty matrix and adds cell 48.
    client.postRouteWrite (DriverRequests::RouteWrite::edit ({}, withCells ({48})), {});
    settle();
    EXPECT_EQ (lastWritten().connectedCells(), (std::vector<int>{0, 29, 48}));
}

TEST_F (RequestsFixture, RepliesReachOnlyPagesThatStillExist)
{
    start();
    auto gone = std::make_unique<DriverClient> (requests.get());
    DriverClient staying (requests.get());
    int goneReplies = 0, stayingReplies = 0;
    holdNext();
    set (*gone, DriverParam::latency, {2}, [&] (int) { ++goneReplies; });
    ASSERT_TRUE (waitUntilHeld());
    set (staying, DriverParam::bufferSize, {64}, [&] (int result) { stayingReplies += result == 0 ? 1 : 0; });
    gone.reset();
    release();
    settle();
    EXPECT_EQ (goneReplies, 0) << "sent, but its page had gone";
    EXPECT_EQ (stayingReplies, 1);
    EXPECT_EQ (sent(), (std::vector<std::string>{"set 3: 2 0 0", "set 2: 64 0 0"}));
}

// Refusals are one line on the message line: one note when they start, one when the
// driver takes a setting again, whatever the number of requests in between.
TEST_F (RequestsFixture, RefusalsAreOneNoteNotOnePerRequest)
{
    start (true);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return recorder.count (MsgType::driverStatus) == 1; }));
    DriverClient client (requests.get());
    std::vector<int> results;
    world->setRefusingSets (true);
    for (uint32_t latency = 1; latency <= 3; ++latency)
    {
        set (client, DriverParam::latency, {latency}, [&] (int result) { results.push_back (result); });
        settle();
    }
    EXPECT_EQ (results, std::vector<int> (3, DriverChannel::failedResult));
    world->setRefusingSets (false);
    set (client, DriverParam::latency, {4});
    set (client, DriverParam::bufferSize, {64});
    settle();

    std::vector<int> refusals;
    for (const auto& [type, value] : recorder.news)
        if (type == MsgType::driverRefused)
            refusals.push_back (value);
    EXPECT_EQ (refusals, (std::vector<int>{1, 0}));
    EXPECT_TRUE (requests->isOpen()) << "a refused setting is not a lost driver";
}

TEST_F (RequestsFixture, StatusIsPostedOnlyWhenItChanges)
{
    start (true);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return world->requestCount() >= 6; }));
    settle(); // every poll so far has posted what it had to
    EXPECT_EQ (recorder.count (MsgType::driverStatus), 1) << "five polls of the same status: one message";

    world->setStatusWord (40, 9); // the run counter moves
    ASSERT_TRUE (MessagePump::runUntil ([&] { return recorder.count (MsgType::driverStatus) == 2; }));
}

// A driver slower than the pause between polls: a status poll that takes longer than the
// pause is not followed by another poll at once, so the page's request waiting meanwhile
// goes next.
TEST_F (RequestsFixture, ASlowStatusPollLeavesQueuedRequestsTheirTurn)
{
    holdNext();
    start (true);
    ASSERT_TRUE (waitUntilHeld()); // the first status poll
    DriverClient client (requests.get());
    set (client, DriverParam::latency, {4});
    {
        const std::lock_guard<std::mutex> g (world->lock);
        world->requestDelayMs = static_cast<int> (DriverRequests::pollInterval.count() * 3 / 2);
    }
    release();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return !sent().empty(); }));

    const std::lock_guard<std::mutex> g (world->lock);
    const auto firstSet = std::find_if (world->sentInputs.begin(), world->sentInputs.end(),
                                        [] (const auto& input) { return DriverFrame::getWord (input.data()) == 3; });
    EXPECT_EQ (std::distance (world->sentInputs.begin(), firstSet), 1) << "one status poll before the set";
}

// A route reset asked while the driver is away (a card plugged before the driver starts,
// then its mode changed) is sent, the newest one only, when the channel opens.
TEST_F (RequestsFixture, RouteResetAskedWhileAwayIsSentWhenTheChannelOpens)
{
    world->openError = ENOENT;
    start (true);
    ASSERT_FALSE (requests->isOpen());
    DriverClient client (requests.get());
    client.postRouteReset (RouteMatrix::hardwareModeDefault());
    client.postRouteReset (RouteMatrix::softwareModeDefault());
    settle();
    EXPECT_TRUE (sent().empty());

    {
        const std::lock_guard<std::mutex> g (world->lock);
        world->openError = 0;
    }
    ASSERT_TRUE (MessagePump::runUntil ([&] { return recorder.count (MsgType::driverOpened) == 1; }));
    EXPECT_EQ (sent(), std::vector<std::string>{"route write"}) << "written before the pages hear of the driver";
    EXPECT_EQ (lastWritten(), RouteMatrix::softwareModeDefault());
}

// Closing with a hung driver: the request in flight ends at the driver's reply bound (here
// the fake's), the queued ones are never sent and no reply is delivered.
TEST_F (RequestsFixture, StopDropsWhatWasNotSentWhileARequestIsHeld)
{
    start();
    DriverClient client (requests.get());
    int replies = 0;
    holdNext();
    set (client, DriverParam::latency, {1}, [&] (int) { ++replies; });
    ASSERT_TRUE (waitUntilHeld());
    for (uint32_t size : {32u, 64u, 128u})
        set (client, DriverParam::bufferSize, {size}, [&] (int) { ++replies; });
    client.postRouteReset (RouteMatrix::hardwareModeDefault());

    // The held request is let go once the close has begun: the close empties the queue first.
    std::thread releaser (
        [this]
        {
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds (30);
            while (requests->queued() != 0 && std::chrono::steady_clock::now() < bound)
                std::this_thread::yield();
            release();
        });
    requests->stop();
    releaser.join();
    ASSERT_TRUE (MessagePump::runQueued());
    EXPECT_EQ (sent(), std::vector<std::string>{"set 3: 1 0 0"});
    EXPECT_EQ (replies, 0) << "no reply after the close";
    EXPECT_FALSE (requests->isOpen());

    set (client, DriverParam::latency, {5});
    ASSERT_TRUE (MessagePump::runQueued());
    EXPECT_EQ (sent().size(), 1u) << "nothing is taken after the close";
}

// -- pages on the queue ---------------------------------------------------------------

struct DuckingPageOnQueue : RequestsFixture
{
    std::unique_ptr<DuckingSoftPanel> page;

    DuckingPageOnQueue()
    {
        // On, threshold 30, depth 50, speed 40.
        world->setStatusWord (48, 1 | 30 << 8 | 50 << 16 | 40u << 24);
        start();
        page = std::make_unique<DuckingSoftPanel> (requests.get());
        page->refresh();
        settle();
    }

    ~DuckingPageOnQueue() override { page.reset(); }

    juce::Slider& speed() { return *dynamic_cast<juce::Slider*> (page->findChildWithID ("speedSlider")); }
};

// A refresh asked for before the user moved the slider answers with the driver's older
// value: the slider keeps the user's value, and the driver gets it.
TEST_F (DuckingPageOnQueue, StaleReplyNeverMovesASliderTheUserMoved)
{
    ASSERT_EQ (speed().getValue(), 40);
    holdNext();
    page->refresh();
    ASSERT_TRUE (waitUntilHeld());
    speed().setValue (71, juce::sendNotificationSync);
    release();
    settle();
    EXPECT_EQ (speed().getValue(), 71);
    EXPECT_EQ (sent(), std::vector<std::string>{"set 15: 71 50 30"});
}

// Twenty steps against a driver that holds every reply: far fewer requests than steps, the
// last one carrying the slider's last value.
TEST_F (DuckingPageOnQueue, DragSendsFewRequestsEndingWithTheLastValue)
{
    holdNext();
    for (int step = 1; step <= 20; ++step)
    {
        speed().setValue (step * 5, juce::sendNotificationSync);
        if (step == 1)
        {
            ASSERT_TRUE (waitUntilHeld());
        }
    }
    release();
    settle();
    EXPECT_EQ (sent(), (std::vector<std::string>{"set 15: 5 50 30", "set 15: 100 50 30"}));
}

// A refused value goes back to the driver's at the next refresh; the queue notes it once.
TEST_F (DuckingPageOnQueue, RefusedValueGoesBackToTheDriversValue)
{
    world->setRefusingSets (true);
    speed().setValue (12, juce::sendNotificationSync);
    settle();
    EXPECT_EQ (speed().getValue(), 40) << "the driver's value again";
}
