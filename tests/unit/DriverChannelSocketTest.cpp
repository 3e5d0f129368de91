// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux side of the driver devices: the published device folders and the socket.
#include "device/DriverChannel.h"
#include "device/DriverFrame.h"
#include "platform/DebugLog.h"
#include "platform/SocketDriverConnection.h"
#include "platform/SocketDriverDevices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
struct SocketPair
{
    SocketPair() { ::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds); }
    ~SocketPair()
    {
        if (fds[1] >= 0)
            ::close (fds[1]);
    }
    void closePeer()
    {
        ::close (fds[1]);
        fds[1] = -1;
    }
    // The panel's end, handed to the connection that closes it.
    int panel() const { return fds[0]; }
    void reply (uint32_t flag, const std::vector<uint8_t>& bytes)
    {
        const auto frame = DriverFrame::encode (flag, bytes.data(), bytes.size());
        ASSERT_EQ (::write (fds[1], frame.data(), frame.size()), static_cast<ssize_t> (frame.size()));
    }
    int fds[2] = {-1, -1};
};

// A private runtime folder for one test, removed afterwards.
struct RuntimeDir
{
    RuntimeDir()
    {
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    }
    ~RuntimeDir() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("rt");
};

// A listening socket that never accepts.
int listenAt (const juce::File& file, int backlog)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto path = file.getFullPathName().toStdString();
    std::copy (path.begin(), path.end(), address.sun_path);
    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::listen (fd, backlog) != 0)
    {
        ::close (fd);
        return -1;
    }
    return fd;
}

// Each signal the storm's handler takes writes one byte here (a write may be made in a
// handler), so a test can wait for signals to land.
int signalsTaken[2] = {-1, -1};

// Interrupts one thread with a signal whose handler only notes it, as a profiler or a
// debugger would, until stopped. The handler stays: a signal may still be on its way.
class SignalStorm
{
public:
    explicit SignalStorm (pthread_t target)
    {
        if (signalsTaken[0] < 0) [[maybe_unused]]
            const int made = ::pipe2 (signalsTaken, O_NONBLOCK | O_CLOEXEC);
        drain();
        struct sigaction action
        {
        };
        action.sa_handler = [] (int)
        {
            // The interrupted call's error number must survive the handler.
            const int saved = errno;
            const char taken = 1;
            [[maybe_unused]] const auto written = ::write (signalsTaken[1], &taken, 1);
            errno = saved;
        };
        sigemptyset (&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: waits end with EINTR
        ::sigaction (SIGUSR1, &action, nullptr);
        thread = std::thread (
            [this, target]
            {
                while (!stop)
                {
                    ::pthread_kill (target, SIGUSR1);
                    std::this_thread::sleep_for (std::chrono::milliseconds (3));
                }
            });
    }
    ~SignalStorm()
    {
        stop = true;
        thread.join();
    }

    // Whether `count` signals have landed since the storm began, within ten seconds.
    static bool landed (int count)
    {
        for (int taken = 0; taken < count;)
        {
            pollfd waiting{signalsTaken[0], POLLIN, 0};
            if (::poll (&waiting, 1, 10000) <= 0)
                return false;
            char bytes[64];
            const auto got = ::read (signalsTaken[0], bytes, sizeof (bytes));
            taken += got > 0 ? static_cast<int> (got) : 0;
        }
        return true;
    }

private:
    static void drain()
    {
        char bytes[64];
        while (::read (signalsTaken[0], bytes, sizeof (bytes)) > 0)
        {
        }
    }

    std::atomic<bool> stop{false};
    std::thread thread;
};
} // namespace

TEST (DriverChannelSocket, DeviceFoldersInNameOrder)
{
    RuntimeDir runtime;
    const auto folder = runtime.folder.getChildFile ("devices");
    SocketDriverDevices devices (runtime.folder);
    juce::StringArray ids{"stale"};
    EXPECT_TRUE (devices.listDevices (ids)) << "no folder means no devices, not a failure";
    EXPECT_TRUE (ids.isEmpty());

    folder.getChildFile ("0002").createDirectory();
    folder.getChildFile ("0001").createDirectory();
    folder.getChildFile ("0001/service").replaceWithText ("sraudiosrv\n");
    folder.getChildFile ("0001/interface").replaceWithText ("/run/x/devices/0001/global\n");
    folder.getChildFile ("0002/service").replaceWithText (juce::String::repeatedString ("s", 257));
    folder.getChildFile ("notes.txt").replaceWithText ("not a device");

    ASSERT_TRUE (devices.listDevices (ids));
    EXPECT_EQ (ids, juce::StringArray ({"0001", "0002"}));
    EXPECT_EQ (devices.readService ("0001"), juce::String ("sraudiosrv"));
    EXPECT_EQ (devices.readInterfacePath ("0001"), juce::String ("/run/x/devices/0001/global"));
    EXPECT_FALSE (devices.readService ("0002")) << "longer than the service property holds";
    EXPECT_FALSE (devices.readInterfacePath ("0002"));

    int error = 0;
    EXPECT_EQ (devices.openControl (folder.getChildFile ("0001/xmosctl").getFullPathName(), error), nullptr);
    EXPECT_NE (error, 0);
    EXPECT_EQ (devices.openControl ("/" + juce::String::repeatedString ("p", 200), error), nullptr);
    EXPECT_EQ (error, ENAMETOOLONG);
}

// A named pipe or a link where a device's files belong must neither hold the worker nor lead
// it elsewhere: a device whose service is no regular file is skipped, and the driver of a
// later device is found.
TEST (DriverChannelSocket, DeviceFilesThatAreNoRegularFilesAreNotRead)
{
    RuntimeDir runtime;
    const auto devicesFolder = runtime.folder.getChildFile ("devices");
    const auto path = [&] (const char* relative)
    { return devicesFolder.getChildFile (relative).getFullPathName().toStdString(); };
    for (const auto* id : {"0001", "0002", "0003", "0004"})
        devicesFolder.getChildFile (id).createDirectory();
    const auto elsewhere = runtime.folder.getChildFile ("elsewhere");
    elsewhere.replaceWithText ("sraudiosrv\n");

    ASSERT_EQ (::mkfifo (path ("0001/service").c_str(), 0600), 0);
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), path ("0002/service").c_str()), 0);
    devicesFolder.getChildFile ("0002/interface").replaceWithText (path ("0002/global"));
    devicesFolder.getChildFile ("0003/service").replaceWithText ("sraudiosrv\n");
    devicesFolder.getChildFile ("0003/interface").replaceWithText (path ("0003/global"));
    const int driver = listenAt (devicesFolder.getChildFile ("0003/xmosctl"), 4);
    ASSERT_GE (driver, 0);
    devicesFolder.getChildFile ("0004/service").replaceWithText ("sraudiosrv\n");
    ASSERT_EQ (::mkfifo (path ("0004/interface").c_str(), 0600), 0);

    auto search = std::async (std::launch::async,
                              [&]
                              {
                                  SocketDriverDevices devices (runtime.folder);
                                  juce::StringArray ids;
                                  EXPECT_TRUE (devices.listDevices (ids));
                                  EXPECT_EQ (ids, juce::StringArray ({"0003", "0004"}));
                                  EXPECT_FALSE (devices.readService ("0001"));
                                  EXPECT_FALSE (devices.readService ("0002"));
                                  EXPECT_FALSE (devices.readInterfacePath ("0004"));
                                  DriverChannel channel (std::make_unique<SocketDriverDevices> (runtime.folder));
                                  return channel.open();
                              });
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i)
        ended = search.wait_for (std::chrono::milliseconds (100)) == std::future_status::ready;
    // A reader stuck in a pipe's open() is let go, so the test ends either way.
    while (search.wait_for (std::chrono::milliseconds (10)) != std::future_status::ready)
        for (const auto* fifo : {"0001/service", "0004/interface"})
            if (const int writer = ::open (path (fifo).c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
                ::close (writer);
    EXPECT_TRUE (ended) << "a named pipe held the search";
    EXPECT_TRUE (search.get()) << "the driver of the device after them was not found";
    ::close (driver);
}

// Anyone who may write into the runtime folder could publish a driver of their own there.
TEST (DriverChannelSocket, RuntimeFolderOthersMayChangeIsRefused)
{
    RuntimeDir runtime;
    const auto path = runtime.folder.getFullPathName().toStdString();
    runtime.folder.getChildFile ("devices/0001").createDirectory();
    SocketDriverDevices devices (runtime.folder);
    juce::StringArray ids;
    ASSERT_TRUE (devices.listDevices (ids));
    EXPECT_EQ (ids.size(), 1);

    for (const mode_t mode : {0770, 0707, 0777})
    {
        ::chmod (path.c_str(), mode);
        DebugLog::Capture capture;
        EXPECT_FALSE (devices.listDevices (ids)) << std::oct << mode;
        EXPECT_TRUE (ids.isEmpty());
        EXPECT_TRUE (capture.lines().joinIntoString ("\n").contains ("refused")) << std::oct << mode;
    }
    ::chmod (path.c_str(), 0750);
    EXPECT_TRUE (devices.listDevices (ids)) << "readable by others is no harm";

    if (::geteuid() == 0)
    {
        ASSERT_EQ (::chown (path.c_str(), 65534, 65534), 0);
        EXPECT_FALSE (devices.listDevices (ids)) << "a folder of another user";
        ::chown (path.c_str(), 0, 0);
    }
}

// A driver socket of another user is refused, whoever put it where the panel looks.
TEST (DriverChannelSocket, DriverOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    RuntimeDir runtime;
    const auto socketFile = runtime.folder.getChildFile ("xmosctl");
    int ready[2];
    ASSERT_EQ (::pipe (ready), 0);
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The peer's credentials are those it had when it began to listen.
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = socketFile.getFullPathName().toStdString();
        std::copy (path.begin(), path.end(), address.sun_path);
        if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::setgid (65534) != 0 ||
            ::setuid (65534) != 0 || ::listen (fd, 4) != 0)
            ::_exit (1);
        ::write (ready[1], "r", 1);
        ::pause();
        ::_exit (0);
    }
    char byte = 0;
    ASSERT_EQ (::read (ready[0], &byte, 1), 1);

    SocketDriverDevices devices (runtime.folder);
    DebugLog::Capture capture;
    int error = 0;
    EXPECT_EQ (devices.openControl (socketFile.getFullPathName(), error), nullptr);
    EXPECT_EQ (error, EPERM);
    EXPECT_TRUE (capture.lines().joinIntoString ("\n").contains ("another user"));
    ::kill (child, SIGKILL);
    ::waitpid (child, nullptr, 0);
    ::close (ready[0]);
    ::close (ready[1]);
}

// A driver whose queue of waiting connections is full must not hold the panel in connect().
TEST (DriverChannelSocket, ConnectGivesUpAfterItsTimeOut)
{
    RuntimeDir runtime;
    const auto socketFile = runtime.folder.getChildFile ("xmosctl");
    const int listener = listenAt (socketFile, 0);
    ASSERT_GE (listener, 0);
    std::vector<int> waiting;
    for (int i = 0; i < 64; ++i)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = socketFile.getFullPathName().toStdString();
        std::copy (path.begin(), path.end(), address.sun_path);
        const bool queued = ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
        waiting.push_back (fd);
        if (!queued)
            break;
    }

    SocketDriverDevices devices (runtime.folder);
    auto attempt = std::async (std::launch::async,
                               [&]
                               {
                                   int error = 0;
                                   return devices.openControl (socketFile.getFullPathName(), error) == nullptr;
                               });
    const bool ended = attempt.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    ::close (listener); // frees a connect() that hangs, so the test can end either way
    EXPECT_TRUE (ended) << "connect() waited for the driver without a time-out";
    EXPECT_TRUE (attempt.get());
    for (const int fd : waiting)
        ::close (fd);
}

TEST (DriverChannelSocket, RepliesDecideTheResult)
{
    std::array<uint8_t, 128> input{};
    input[0] = 4;
    std::array<uint8_t, 128> output{};

    SocketPair good;
    SocketDriverConnection connection (good.panel(), 2000);
    std::vector<uint8_t> answer (128, 0x5A);
    good.reply (1, answer);
    EXPECT_TRUE (connection.transact (DriverFrame::paramCode, input.data(), output.data(), output.size()));
    EXPECT_EQ (output[127], 0x5A);

    good.reply (0, answer);
    EXPECT_FALSE (connection.transact (DriverFrame::paramCode, input.data(), output.data(), output.size()));
    good.reply (1, std::vector<uint8_t> (129, 1)); // more than the block: refused
    EXPECT_FALSE (connection.transact (DriverFrame::paramCode, input.data(), output.data(), output.size()));
}

TEST (DriverChannelSocket, ARequestGoesOutAsOneFrame)
{
    SocketPair pair;
    SocketDriverConnection connection (pair.panel(), 2000);
    std::array<uint8_t, 128> input{};
    input[0] = 3;
    input[127] = 9;
    std::thread driver (
        [&]
        {
            std::vector<uint8_t> got (8 + 128);
            size_t have = 0;
            while (have < got.size())
            {
                const auto n = ::read (pair.fds[1], got.data() + have, got.size() - have);
                if (n <= 0)
                    return;
                have += static_cast<size_t> (n);
            }
            EXPECT_EQ (DriverFrame::getWord (got.data()), DriverFrame::paramCode);
            EXPECT_EQ (DriverFrame::getWord (got.data() + 4), 128u);
            EXPECT_EQ (got[8], 3);
            EXPECT_EQ (got[8 + 127], 9);
            pair.reply (1, std::vector<uint8_t> (128, 0));
        });
    std::array<uint8_t, 128> output{};
    EXPECT_TRUE (connection.transact (DriverFrame::paramCode, input.data(), output.data(), output.size()));
    driver.join();
}

TEST (DriverChannelSocket, SilentOrGoneDriverFailsWithoutHangingOrSignals)
{
    std::array<uint8_t, 128> block{};

    SocketPair silent;
    SocketDriverConnection waiting (silent.panel(), 50);
    EXPECT_FALSE (waiting.transact (DriverFrame::paramCode, block.data(), block.data(), block.size()));
    EXPECT_TRUE (waiting.timedOut());
    silent.reply (1, std::vector<uint8_t> (128, 0));
    EXPECT_FALSE (waiting.transact (DriverFrame::paramCode, block.data(), block.data(), block.size()))
        << "a late reply must not be taken for the next request's";

    SocketPair gone;
    SocketDriverConnection closed (gone.panel(), 2000);
    gone.closePeer();
    // Writing to a socket without a reader would raise SIGPIPE and end the test program.
    EXPECT_FALSE (closed.transact (DriverFrame::paramCode, block.data(), block.data(), block.size()));
    EXPECT_FALSE (closed.transact (DriverFrame::paramCode, block.data(), block.data(), block.size()));
    EXPECT_FALSE (closed.timedOut()) << "a driver that went away is no hung driver";
}

// Signals that interrupt the wait for a reply neither lose the reply nor stretch the wait.
TEST (DriverChannelSocket, SignalsDuringARequestAreNoLoss)
{
    // Runs one request on a thread of its own under a storm of signals; the outcome, or
    // nothing when it did not end within ten seconds (`unblock` then ends it).
    const auto underSignals = [] (SocketDriverConnection& connection, const std::function<void()>& meanwhile,
                                  const std::function<void()>& unblock) -> std::optional<bool>
    {
        std::promise<bool> outcome;
        auto answered = outcome.get_future();
        std::array<uint8_t, 128> block{};
        std::thread requester (
            [&] {
                outcome.set_value (
                    connection.transact (DriverFrame::paramCode, block.data(), block.data(), block.size()));
            });
        bool ended = false;
        {
            const SignalStorm storm (requester.native_handle());
            meanwhile();
            ended = answered.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
        }
        if (!ended)
            unblock();
        requester.join();
        return ended ? std::optional<bool> (answered.get()) : std::nullopt;
    };

    SocketPair answering;
    SocketDriverConnection connection (answering.panel(), 2000);
    const auto answered = underSignals (
        connection,
        [&]
        {
            // A few signals land on the waiting request before the reply comes.
            EXPECT_TRUE (SignalStorm::landed (20)) << "the storm never reached the request";
            answering.reply (1, std::vector<uint8_t> (128, 7));
        },
        [] {});
    EXPECT_EQ (answered, std::optional<bool> (true)) << "the reply that came is taken";

    SocketPair silent;
    SocketDriverConnection waiting (silent.panel(), 100);
    const auto gaveUp = underSignals (
        waiting, [] {}, [&] { silent.closePeer(); });
    EXPECT_EQ (gaveUp, std::optional<bool> (false)) << "signals must not keep restarting the wait";
}
