// SPDX-License-Identifier: GPL-3.0-or-later
// The main content and its worker thread against the simulator's driver.
#include "app/MainContentComponent.h"
#include "device/PanelMessage.h"
#include "integration/DriverProcess.h"
#include "platform/DebugLog.h"
#include "platform/Utf8.h"
#include "support/MessagePump.h"
#include "support/SimulatorFixture.h"
#include "unit/DriverChannelFake.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ostream>

namespace
{
// How a driver is lost and how it comes back.
struct DriverLossCase
{
    const char* name;
    // The simulator commands that lose the driver and bring it back; none: the driver's
    // process is killed in the middle of a request, and a new simulator started.
    juce::StringArray lose, restore;
    const char* logged; // what the loss leaves in the log
};

void PrintTo (const DriverLossCase& loss, std::ostream* out)
{
    *out << loss.name;
}

class MainContentWithSimulator : public SimulatorFixture, public ::testing::WithParamInterface<DriverLossCase>
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        // The daemon answers its clients only once it has published the driver.
        state();
    }

    void TearDown() override
    {
        main.reset();
        SimulatorFixture::TearDown();
    }

    void build() { main = std::make_unique<MainContentComponent>(); }

    juce::String text (const juce::String& id)
    {
        auto* label = dynamic_cast<juce::Label*> (main->findChildWithID (id));
        return label != nullptr ? label->getText() : "<no label " + id + ">";
    }

    bool waitFor (const juce::String& id, const juce::String& expected, int timeoutMs = 3000)
    {
        return MessagePump::runUntil ([&] { return text (id) == expected; }, timeoutMs);
    }

    // The driver counts every status request, so the shown count keeps advancing.
    bool waitForRunCountAbove (int floor, int timeoutMs = 3000)
    {
        return MessagePump::runUntil (
            [&]
            {
                const auto shown = text ("runCount");
                return shown.isNotEmpty() && shown.getIntValue() > floor;
            },
            timeoutMs);
    }

    bool rateBarEnabled() { return main->findChildWithID ("ratePanel")->isEnabled(); }

    // Replies the driver holds back at this moment.
    int repliesHeld() { return static_cast<int> (state()["driver"]["repliesHeld"]); }

    // The driver counts every status request it takes.
    juce::int64 driverRequests() { return static_cast<juce::int64> (state()["driver"]["runCounter"]); }
    // The worker's successful status polls, one line each.
    static int polls (const DebugLog::Capture& capture)
    {
        const auto lines = capture.lines();
        return static_cast<int> (std::count (lines.begin(), lines.end(), juce::String ("main info")));
    }

    void loseDriver (const DriverLossCase& loss)
    {
        if (loss.lose.isEmpty())
            return killDriverInARequest();
        client (loss.lose);
    }

    void bringDriverBack (const DriverLossCase& loss)
    {
        if (loss.restore.isEmpty())
        {
            // A new simulator in the same folder.
            daemon().stop();
            ASSERT_TRUE (daemon().start());
            return;
        }
        client (loss.restore);
    }

    // The driver counts a status request when it takes it and holds the reply back for a
    // while (less than the panel waits): the kill comes once the worker's next request is
    // taken, and so lands inside it unless this thread falls far behind.
    void killDriverInARequest()
    {
        const pid_t pid = driverProcessId (runtimeFolder());
        ASSERT_GT (pid, 0);
        const auto counted = [this] { return static_cast<juce::int64> (state()["driver"]["runCounter"]); };
        client ("driver", "delay", "200");
        const auto before = counted();
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (counted() == before && juce::Time::getMillisecondCounter() < end)
            juce::Thread::yield();
        EXPECT_GT (counted(), before) << "the worker sent no request";
        ::kill (pid, SIGKILL);
    }

    const juce::String connected = utf8 ("已经连上设备驱动,没找到HID设备");
    const juce::String missing = utf8 ("没有连接设备驱动或驱动没有正常安装,没找到HID设备");
    std::unique_ptr<MainContentComponent> main;
};
} // namespace

TEST_F (MainContentWithSimulator, StatusRowFollowsTheDriver)
{
    client ("set", "driver", "version", "118");
    client ("set", "driver", "asio", "1");
    client ("set", "driver", "counter", "5");
    build();
    EXPECT_TRUE (waitFor ("messageLine", connected)) << "the worker opens the driver as it starts";

    ASSERT_TRUE (waitForRunCountAbove (5));
    EXPECT_EQ (text ("driverVersion"), "1.1.8");
    EXPECT_EQ (text ("usbState"), utf8 ("运行"));
    EXPECT_EQ (text ("asioState"), utf8 ("准备"));

    DebugLog::Capture capture;
    client ("set", "driver", "counter", "100000");
    ASSERT_TRUE (waitForRunCountAbove (100000));
    const int shown = text ("runCount").getIntValue();
    ASSERT_TRUE (waitForRunCountAbove (shown + 2)) << "the row follows every poll";
    client ("set", "driver", "asio", "7");
    ASSERT_TRUE (waitFor ("asioState", utf8 ("异常")));

    // Each poll is one status request, and the row shows the latest: while the worker logs
    // ten polls, the driver counts as many requests, give or take one under way at either
    // end of the count.
    const auto requestsBefore = driverRequests();
    const int pollsBefore = polls (capture);
    const auto started = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return polls (capture) >= pollsBefore + 10; }, 10000));
    const int polled = polls (capture) - pollsBefore;
    const auto requests = driverRequests() - requestsBefore;
    RecordProperty ("status_polls_per_second",
                    juce::String (polled * 1000.0 / (juce::Time::getMillisecondCounter() - started), 1).toStdString());
    EXPECT_LE (std::abs (requests - polled), 2) << requests << " status requests for " << polled << " polls";
    ASSERT_TRUE (MessagePump::runQueued());
    EXPECT_GE (text ("runCount").getLargeIntValue(), requestsBefore + requests - 1)
        << "the row shows the count of the latest poll";
}

// Every post makes a weak reference to the main content, and the first one creates what
// they all share. The worker's first post and the message thread's first post come at
// the same moment here (a held status request released just before the message thread
// posts): run under the thread sanitizer, this shows they share nothing unguarded.
TEST (MainContentThreads, FirstPostsOfBothThreadsAtOnce)
{
    auto world = std::make_shared<FakeDriverWorld>();
    world->addDriver ("0001", "/r/0001/global");
    MainContentComponent main (std::make_unique<FakeDriverDevices> (world));
    world->setGate (true);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return world->requestsHeld() == 1; }, 5000));
    world->setGate (false);
    PanelMessage::post (main, 6, "default", 0);
    ASSERT_TRUE (MessagePump::runUntil (
        [&] { return dynamic_cast<juce::Label*> (main.findChildWithID ("runCount"))->getText() == "0"; }, 5000));
    main.stopWatchingDriver();
}

// Every kind of loss empties the status row, disables the rate bar and names the driver
// missing; once the driver is back it is opened again (a driver that stopped answering after
// the panel's back-off), and the main content still goes without waiting for the driver.
TEST_P (MainContentWithSimulator, DriverLossIsShownAndTheDriverTakenBack)
{
    const auto& loss = GetParam();
    build();
    ASSERT_TRUE (waitForRunCountAbove (0));

    DebugLog::Capture capture;
    loseDriver (loss);
    ASSERT_TRUE (waitFor ("messageLine", missing));
    EXPECT_EQ (text ("runCount"), "");
    EXPECT_EQ (text ("driverVersion"), "");
    EXPECT_FALSE (rateBarEnabled());
    EXPECT_TRUE (capture.lines().joinIntoString ("\n").contains (loss.logged));

    bringDriverBack (loss);
    ASSERT_TRUE (waitFor ("messageLine", connected, 10000));
    EXPECT_TRUE (capture.contains ("main Open Device success"));
    EXPECT_TRUE (rateBarEnabled());
    EXPECT_TRUE (waitForRunCountAbove (0));
    EXPECT_TRUE (
        waitFor ("driverVersion", MainContentComponent::versionText (static_cast<int> (state()["driver"]["version"]))));

    // The main content goes while the driver still holds back its reply to the request under
    // way: closing waits for the panel's reply bound at most, never for the driver.
    client ("driver", "delay", "60000");
    ASSERT_TRUE (MessagePump::runUntil ([&] { return repliesHeld() > 0; }, 10000)) << "no request under way";
    const auto started = juce::Time::getMillisecondCounterHiRes();
    main.reset();
    RecordProperty ("destruction_ms",
                    juce::String (juce::Time::getMillisecondCounterHiRes() - started, 2).toStdString());
    EXPECT_GT (repliesHeld(), 0) << "the main content went only after the driver's reply";
}

// No prefix: the cases keep the suite's name, by which the thread-sanitizer run picks them.
INSTANTIATE_TEST_SUITE_P (
    , MainContentWithSimulator,
    ::testing::Values (DriverLossCase{"Down", {"driver", "down"}, {"driver", "up"}, "main close"},
                       DriverLossCase{"ErrorWord", {"driver", "error", "3"}, {"driver", "error", "0"}, "main close"},
                       DriverLossCase{"StopsAnswering",
                                      {"driver", "delay", "1500"},
                                      {"driver", "delay", "0"},
                                      "did not answer in time"},
                       DriverLossCase{"KilledInARequest", {}, {}, "main close"}),
    [] (const ::testing::TestParamInfo<DriverLossCase>& info) { return info.param.name; });
