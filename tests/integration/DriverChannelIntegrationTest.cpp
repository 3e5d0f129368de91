// SPDX-License-Identifier: GPL-3.0-or-later
// The driver channel against the simulator's driver over its real socket.
#include "device/CardEndpoints.h"
#include "device/DriverFrame.h"
#include "device/DriverStatus.h"
#include "integration/DriverProcess.h"
#include "platform/SocketDriverDevices.h"
#include "support/SimulatorFixture.h"

#include <csignal>
#include <thread>

namespace
{
class DriverChannelWithSimulator : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        // The daemon answers its clients only once it has published the driver.
        state();
    }

    DriverChannel::ParamBlock status (int& result)
    {
        DriverChannel::ParamBlock reply{};
        result = channel.paramRequest (DriverStatus::request(), reply);
        return reply;
    }

    DriverChannel channel{std::make_unique<SocketDriverDevices>()};
};
} // namespace

TEST_F (DriverChannelWithSimulator, OpensTheSimulatorsDriverAndReadsItsStatus)
{
    client ("set", "driver", "version", "118");
    client ("set", "driver", "counter", "4242");
    client ("set", "driver", "pid", "7293");
    client ("set", "driver", "asio", "2");
    ASSERT_TRUE (channel.open());

    int result = 1;
    const DriverStatus reply (status (result));
    ASSERT_EQ (result, 0);
    EXPECT_EQ (reply.version(), 118);
    EXPECT_EQ (reply.runCount(), 4243) << "the driver counts each status request";
    EXPECT_EQ (reply.productId(), 7293);
    EXPECT_EQ (reply.asioState(), 2);
    EXPECT_EQ (reply.errorWord(), 0);

    DriverChannel::ParamBlock ignored{};
    EXPECT_EQ (channel.paramRequest (DriverChannel::makeParam (3, 1, {48000}), ignored), 0);
    EXPECT_EQ (static_cast<int> (state()["driver"]["rate"]), 48000);

    DriverChannel::CommandBlock command{};
    DriverFrame::putWord (command.data(), 7);
    DriverChannel::CommandBlock matrix{};
    EXPECT_EQ (channel.commandRequest (command, matrix), 0);
}

TEST_F (DriverChannelWithSimulator, FailuresAndAbsenceOfTheDriver)
{
    ASSERT_TRUE (channel.open());
    int result = 0;

    client ("driver", "fail", "on");
    status (result);
    EXPECT_EQ (result, DriverChannel::failedResult);
    client ("driver", "fail", "off");
    status (result);
    EXPECT_EQ (result, 0) << "a refused request leaves the stream usable";

    client ("driver", "down");
    status (result);
    EXPECT_EQ (result, DriverChannel::failedResult);
    EXPECT_FALSE (channel.open());
    EXPECT_FALSE (channel.isOpen());
    status (result);
    EXPECT_EQ (result, DriverChannel::closedResult);

    client ("driver", "up");
    EXPECT_TRUE (channel.open());
    status (result);
    EXPECT_EQ (result, 0);
}

TEST_F (DriverChannelWithSimulator, ADriverKilledMidRequestIsAFailedRequest)
{
    ASSERT_TRUE (channel.open());
    const pid_t pid = driverProcessId (runtimeFolder());
    ASSERT_GT (pid, 0);

    // The reply is held back, so the kill lands while the request waits for it.
    client ("driver", "delay", "300");
    std::thread killer (
        [pid]
        {
            juce::Thread::sleep (100);
            ::kill (pid, SIGKILL);
        });
    int result = 0;
    status (result);
    killer.join();
    EXPECT_EQ (result, DriverChannel::failedResult);

    status (result);
    EXPECT_EQ (result, DriverChannel::failedResult);
    // The listening socket goes with the process, a moment after the killed connection.
    bool refused = false;
    for (int attempt = 0; attempt < 100 && !refused; ++attempt, juce::Thread::sleep (10))
        refused = !channel.open();
    EXPECT_TRUE (refused) << "the dead driver's socket refuses connections";
}

TEST_F (DriverChannelWithSimulator, CardEndpointsTheSimulatorPublishes)
{
    EXPECT_EQ (CardEndpoints::findCardEndpoint ("SorellLarkin", "SR-Larkin"), 0);

    client ("endpoint", "add", "SorellLarkin Out", "--disabled");
    client ("endpoint", "add", juce::String::fromUTF8 ("扬声器 (SR-Larkin)"));
    EXPECT_EQ (CardEndpoints::findCardEndpoint ("SorellLarkin", "SR-Larkin"), 2) << "active endpoints come first";

    client ("endpoint", "add", "BRIVEL PRO Audio Out 1/2 (2- SR-Larkin)");
    client ("endpoint", "remove", juce::String::fromUTF8 ("扬声器 (SR-Larkin)"));
    EXPECT_EQ (CardEndpoints::findCardEndpoint ("SorellLarkin", "SR-Larkin"), 1);

    client ("endpoint", "clear");
    EXPECT_EQ (CardEndpoints::findCardEndpoint ("SorellKestra", "SR-Kestra"), 0);
}
