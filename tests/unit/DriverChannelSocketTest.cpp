// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux side of the driver devices: the published device folders and the socket.
#include "device/DriverFrame.h"
#include "platform/SocketDriverConnection.h"
#include "platform/SocketDriverDevices.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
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
} // namespace

TEST (DriverChannelSocket, DeviceFoldersInNameOrder)
{
    juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    SocketDriverDevices devices (folder);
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
    folder.deleteRecursively();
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
    silent.reply (1, std::vector<uint8_t> (128, 0));
    EXPECT_FALSE (waiting.transact (DriverFrame::paramCode, block.data(), block.data(), block.size()))
        << "a late reply must not be taken for the next request's";

    SocketPair gone;
    SocketDriverConnection closed (gone.panel(), 2000);
    gone.closePeer();
    // Writing to a socket without a reader would raise SIGPIPE and end the test program.
    EXPECT_FALSE (closed.transact (DriverFrame::paramCode, block.data(), block.data(), block.size()));
    EXPECT_FALSE (closed.transact (DriverFrame::paramCode, block.data(), block.data(), block.size()));
}
