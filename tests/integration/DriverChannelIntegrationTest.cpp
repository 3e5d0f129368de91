// SPDX-License-Identifier: GPL-3.0-or-later
// The driver channel against the simulator's driver over its real socket.
#include "device/CardEndpoints.h"
#include "device/DriverFrame.h"
#include "device/DriverStatus.h"
#include "integration/DriverProcess.h"
#include "platform/SocketDriverConnection.h"
#include "platform/SocketDriverDevices.h"
#include "support/FolderWatch.h"
#include "support/SimulatorFixture.h"

#include <chrono>
#include <csignal>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace
{
// The simulator's driver devices with a control connection that waits for a reply far
// longer than the panel's: a request held back by the driver is still in flight when the
// test acts on it, however slow the machine.
class PatientDriverDevices : public DriverDevices
{
public:
    static constexpr int replyTimeoutMs = 30000;

    bool listDevices (juce::StringArray& ids) override { return devices.listDevices (ids); }
    std::optional<juce::String> readService (const juce::String& id) override { return devices.readService (id); }
    std::optional<juce::String> readInterfacePath (const juce::String& id) override
    {
        return devices.readInterfacePath (id);
    }

    std::unique_ptr<DriverConnection> openControl (const juce::String& path, int& errorCode) override
    {
        const auto utf8 = path.toStdString();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        utf8.copy (address.sun_path, sizeof (address.sun_path) - 1);
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        {
            errorCode = errno;
            if (fd >= 0)
                ::close (fd);
            return nullptr;
        }
        return std::make_unique<SocketDriverConnection> (fd, replyTimeoutMs);
    }

private:
    SocketDriverDevices devices;
};

// Asks the simulator again until the condition holds or ten seconds pass. Each question is a
// round trip to the simulator, which paces the asking; the processor is offered to it
// between questions.
bool untilTheSimulatorShows (const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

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
    DriverChannel patient{std::make_unique<PatientDriverDevices>()};
    ASSERT_TRUE (patient.open());
    const pid_t pid = driverProcessId (runtimeFolder());
    ASSERT_GT (pid, 0);

    // The reply is held back far longer than the test runs; the driver counts the status
    // request when it takes it, and the kill comes once it has.
    const auto counted = static_cast<juce::int64> (state()["driver"]["runCounter"]);
    client ("driver", "delay", "60000");
    auto killed =
        std::async (std::launch::async,
                    [this, pid, counted]
                    {
                        const bool inFlight = untilTheSimulatorShows (
                            [&] { return static_cast<juce::int64> (state()["driver"]["runCounter"]) > counted; });
                        ::kill (pid, SIGKILL);
                        return inFlight;
                    });
    DriverChannel::ParamBlock reply{};
    const int result = patient.paramRequest (DriverStatus::request(), reply);
    EXPECT_TRUE (killed.get()) << "the request never reached the driver";
    EXPECT_EQ (result, DriverChannel::failedResult);

    EXPECT_EQ (patient.paramRequest (DriverStatus::request(), reply), DriverChannel::failedResult);
    // The listening socket goes with the process.
    ASSERT_TRUE (waitForProcessEnd (pid)) << "the killed driver ends";
    EXPECT_FALSE (patient.open()) << "the dead driver's socket refuses connections";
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
