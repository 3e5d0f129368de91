// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's loopback bridge, as a Windows program under Wine uses it: only a peer that
// presents the secret of the bridge file is relayed, to the card socket or to the driver.
#include "support/SimulatorFixture.h"

#include "SimWire.h"
#include "UnixSocket.h"
#include "device/DriverFrame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/stat.h>

namespace
{
// Talks to the simulator's bridge over plain TCP, starting from the port and secret that
// readBridge takes from the bridge file. A client sends one hello frame, built by helloFor, and
// answer turns the bridge's reaction into a number. After a 1 the same connection carries the
// target's own frames. The tests cover refusals, relaying to both targets, and the file's
// permissions and lifetime.
struct Bridge
{
    int port = 0;
    std::vector<uint8_t> secret;
};

Bridge readBridge (const juce::File& runtime)
{
    Bridge bridge;
    // The first line is the port in decimal, the second the secret in hex. A missing file gives
    // port 0 and an empty secret.
    const auto lines = juce::StringArray::fromLines (runtime.getChildFile (SimWire::bridgeFileName).loadFileAsString());
    bridge.port = lines[0].getIntValue();
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (lines[1]);
    bridge.secret.assign (static_cast<const uint8_t*> (bytes.getData()),
                          static_cast<const uint8_t*> (bytes.getData()) + bytes.getSize());
    return bridge;
}

// A TCP connection to the bridge that has sent its hello; -1 when it could not connect.
int connectWith (int port, const std::vector<uint8_t>& hello)
{
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons (static_cast<uint16_t> (port));
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (fd);
        return -1;
    }
    // Set before the hello, so that a bridge that stays silent ends the wait after five seconds. A
    // refusal shows only later, in answer.
    UnixSocket::setTimeouts (fd, 5000);
    UnixSocket::writeFrame (fd, SimWire::bridgeWord, hello.data(), hello.size());
    return fd;
}

std::vector<uint8_t> helloFor (std::vector<uint8_t> secret, uint8_t target, const std::string& path = {})
{
    // The secret is a copy, so the caller's stays intact for the next hello. The target byte
    // follows it directly, then the path without length or terminator; for the cards the path
    // stays empty.
    secret.push_back (target);
    secret.insert (secret.end(), path.begin(), path.end());
    return secret;
}

// The bridge's answer: 1 relayed, 0 target missing, -1 the connection closed unanswered.
int answer (int fd)
{
    FrameReader reader (SimWire::bridgeMaxPayload);
    FrameReader::Frame frame;
    if (!UnixSocket::readFrame (fd, reader, frame))
        return -1;
    return static_cast<int> (frame.word);
}
} // namespace

class SimBridge : public SimulatorFixture
{
};

TEST_F (SimBridge, TheBridgeFileIsTheUsersAlone)
{
    // The word struct is needed because stat also names the function called below.
    struct stat info
    {
    };
    const auto path = runtimeFolder().getChildFile (SimWire::bridgeFileName).getFullPathName();
    ASSERT_EQ (::stat (path.toRawUTF8(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    const auto bridge = readBridge (runtimeFolder());
    EXPECT_GT (bridge.port, 0);
    EXPECT_EQ (bridge.secret.size(), SimWire::bridgeSecretSize);
}

TEST_F (SimBridge, RefusesAWrongSecretOrATargetOutsideTheFolder)
{
    const auto bridge = readBridge (runtimeFolder());
    auto wrong = bridge.secret;
    // One flipped bit keeps the length right, so only a comparison of the contents can tell the
    // two apart.
    wrong[7] ^= 1;
    const auto driver = runtimeFolder().getFullPathName().toStdString() + "/devices/0001/xmosctl";
    // The text begins with the devices folder, but ".." leads out of it again, so comparing
    // prefixes is not enough to refuse it.
    const auto outside = runtimeFolder().getFullPathName().toStdString() + "/devices/../cardsim/xmosctl";
    const struct
    {
        const char* what;
        std::vector<uint8_t> hello;
    } cases[] = {
        {"a wrong secret", helloFor (wrong, SimWire::bridgeToCards)},
        {"a short secret", std::vector<uint8_t> (bridge.secret.begin(), bridge.secret.begin() + 8)},
        {"a wrong secret for the driver", helloFor (wrong, SimWire::bridgeToDriver, driver)},
        {"a path out of the devices", helloFor (bridge.secret, SimWire::bridgeToDriver, outside)},
        {"another socket of the folder", helloFor (bridge.secret, SimWire::bridgeToDriver, "/tmp/xmosctl")},
        {"an unknown target", helloFor (bridge.secret, 7)},
    };
    for (const auto& c : cases)
    {
        const int fd = connectWith (bridge.port, c.hello);
        // Connecting succeeds even for a bad hello, as the bridge can judge it only after reading
        // it.
        ASSERT_GE (fd, 0);
        // It must be -1 and not 0: a refused peer is not even told whether the target exists.
        EXPECT_EQ (answer (fd), -1) << c.what << " gets nothing";
        ::close (fd);
    }
}

TEST_F (SimBridge, RelaysTheDriverAndTheCards)
{
    const auto bridge = readBridge (runtimeFolder());
    const auto driver = runtimeFolder().getFullPathName().toStdString() + "/devices/0001/xmosctl";
    const int fd = connectWith (bridge.port, helloFor (bridge.secret, SimWire::bridgeToDriver, driver));
    ASSERT_EQ (answer (fd), 1);

    // A status request through the relay, answered by the simulated driver.
    std::vector<uint8_t> request (128, 0);
    // Operation 4 on item 4 asks for the status; the other words stay zero.
    DriverFrame::putWord (request.data(), 4);
    DriverFrame::putWord (request.data() + 4, 4);
    ASSERT_TRUE (UnixSocket::writeFrame (fd, DriverFrame::paramCode, request.data(), request.size()));
    // From here on the frames are the driver's, so its payload limit applies and not the bridge's.
    FrameReader reader (DriverFrame::maxPayload);
    FrameReader::Frame reply;
    ASSERT_TRUE (UnixSocket::readFrame (fd, reader, reply));
    EXPECT_EQ (reply.word, 1u);
    EXPECT_EQ (reply.bytes.size(), 128u);
    ::close (fd);

    client ("driver", "down");
    // The secret is right this time, so the bridge does answer, with 0 for a missing target.
    const int down = connectWith (bridge.port, helloFor (bridge.secret, SimWire::bridgeToDriver, driver));
    EXPECT_EQ (answer (down), 0) << "a driver that is down is not there";
    ::close (down);

    // The driver is still down here: the cards are relayed regardless.
    const int cards = connectWith (bridge.port, helloFor (bridge.secret, SimWire::bridgeToCards));
    EXPECT_EQ (answer (cards), 1);
    ::close (cards);
}

TEST_F (SimBridge, GoesWithTheDaemon)
{
    const auto file = runtimeFolder().getChildFile (SimWire::bridgeFileName);
    ASSERT_TRUE (file.existsAsFile());
    // Stopping the daemon must take the file with it, so no stale port and secret stay behind.
    daemon().stop();
    EXPECT_FALSE (file.existsAsFile());
}
