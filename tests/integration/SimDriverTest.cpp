// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated driver through its own interfaces: the device folder and the control socket.
#include "support/SimulatorFixture.h"

#include "UnixSocket.h"
#include "device/DriverFrame.h"

#include <array>
#include <chrono>
#include <future>
#include <thread>

namespace
{
// A raw connection to the driver's control socket.
class DriverSocket
{
public:
    // A failed connection leaves a negative descriptor, which isOpen reports; some tests expect
    // exactly that.
    explicit DriverSocket (const juce::File& runtime)
        : fd (UnixSocket::connectTo (runtime.getChildFile ("devices/0001/xmosctl").getFullPathName().toStdString()))
    {
        // Keeps a driver that never replies from blocking the test for good.
        if (fd >= 0)
            UnixSocket::setTimeouts (fd, 5000);
    }
    ~DriverSocket()
    {
        if (fd >= 0)
            ::close (fd);
    }

    bool isOpen() const { return fd >= 0; }

    // Sends one frame; returns whether a reply came, with its flag and bytes.
    bool exchange (uint32_t code, const std::vector<uint8_t>& bytes, bool& flag, std::vector<uint8_t>& reply)
    {
        // False means that no complete reply came, and flag and reply are then left as they were.
        // A refusal still returns true, with flag false.
        if (!UnixSocket::writeFrame (fd, code, bytes.data(), bytes.size()))
            return false;
        FrameReader::Frame frame;
        if (!UnixSocket::readFrame (fd, reader, frame))
            return false;
        flag = frame.word == 1;
        reply = frame.bytes;
        return true;
    }

    // A parameter request; true when the driver answered with success.
    bool param (uint32_t operation, uint32_t item, std::vector<uint32_t> values, std::vector<uint8_t>& reply)
    {
        // The operation is at byte 0, the item at 4 and the values from 8 on, with the rest zero.
        // Setting item 15 to 10, 20, 30 writes the words 3, 15, 10, 20, 30. The values must fit
        // into the block.
        std::vector<uint8_t> request (DriverFrame::paramSize, 0);
        DriverFrame::putWord (&request[0], operation);
        DriverFrame::putWord (&request[4], item);
        for (size_t i = 0; i < values.size(); ++i)
            DriverFrame::putWord (&request[8 + 4 * i], values[i]);
        bool flag = false;
        return exchange (DriverFrame::paramCode, request, flag, reply) && flag;
    }

    bool set (uint32_t item, std::vector<uint32_t> values)
    {
        std::vector<uint8_t> reply;
        // Operation 3 sets an item; operation 4, used by status, reads one.
        return param (3, item, values, reply);
    }

    std::vector<uint8_t> status()
    {
        std::vector<uint8_t> reply;
        EXPECT_TRUE (param (4, 4, {}, reply));
        // After a failed request the block is filled up with zeros, so callers can read their
        // offsets and the test goes on to report the failure above.
        reply.resize (DriverFrame::paramSize);
        return reply;
    }

    bool command (uint32_t number, const std::vector<int32_t>& matrix, std::vector<uint8_t>& reply)
    {
        // The matrix follows the command number, so cell n is at byte 4 + 4 * n here. In a reply
        // it starts at byte 0. Commands without a matrix send zeros.
        std::vector<uint8_t> request (DriverFrame::commandSize, 0);
        DriverFrame::putWord (&request[0], number);
        for (size_t i = 0; i < matrix.size(); ++i)
            DriverFrame::putWord (&request[4 + 4 * i], static_cast<uint32_t> (matrix[i]));
        bool flag = false;
        return exchange (DriverFrame::commandCode, request, flag, reply) && flag;
    }

    // Open to the tests, which also write broken frames straight to the socket.
    int fd;
    FrameReader reader{DriverFrame::maxPayload};
};

// The block must hold four bytes from the offset on.
uint32_t word (const std::vector<uint8_t>& block, size_t offset)
{
    return DriverFrame::getWord (&block[offset]);
}

class SimDriverTest : public SimulatorFixture
{
};
} // namespace

TEST_F (SimDriverTest, PublishesItsDeviceFolderOnlyWhileUp)
{
    const auto device = runtimeFolder().getChildFile ("devices/0001");
    EXPECT_EQ (device.getChildFile ("service").loadFileAsString(), "sraudiosrv");
    EXPECT_EQ (device.getChildFile ("interface").loadFileAsString(), device.getChildFile ("global").getFullPathName());
    // Connected before the driver goes down, to see what happens to a connection already in use.
    DriverSocket open (runtimeFolder());
    ASSERT_TRUE (open.isOpen());
    EXPECT_TRUE (open.set (3, {4}));

    client ("driver", "down");
    EXPECT_FALSE (runtimeFolder().getChildFile ("devices").exists());
    // 5 is a value the driver would accept, so the failure comes from the lost connection. The 4
    // read back below shows it was not stored.
    EXPECT_FALSE (open.set (3, {5})) << "an open connection is dropped when the driver goes down";
    EXPECT_FALSE (DriverSocket (runtimeFolder()).isOpen());
    EXPECT_FALSE (state()["driver"]["up"]);

    client ("driver", "up");
    DriverSocket again (runtimeFolder());
    ASSERT_TRUE (again.isOpen());
    EXPECT_EQ (word (again.status(), 16), 4u) << "settings survive the driver going down";
}

TEST_F (SimDriverTest, StatusHoldsEveryFieldAndTheCounterAdvances)
{
    // These four come back at bytes 4, 32, 0 and 28 of the status. The other fields checked below
    // hold their starting values, such as 48000 at byte 12.
    client ("set", "driver", "pid", "4780");
    client ("set", "driver", "version", "107");
    client ("set", "driver", "first", "3");
    client ("set", "driver", "asio", "9");
    DriverSocket driver (runtimeFolder());
    const auto first = driver.status();
    const auto second = driver.status();
    EXPECT_EQ (word (first, 0), 3u);
    EXPECT_EQ (word (first, 4), 4780u);
    EXPECT_EQ (word (first, 12), 48000u);
    EXPECT_EQ (word (first, 16), 2u);
    EXPECT_EQ (word (first, 20), 128u);
    EXPECT_EQ (word (first, 24), 0u);
    EXPECT_EQ (word (first, 28), 9u);
    EXPECT_EQ (word (first, 32), 107u);
    // Only growth is required, not a particular step.
    EXPECT_GT (word (second, 40), word (first, 40));
}

TEST_F (SimDriverTest, SetItemsAreStoredAndValuesOutOfRangeRefused)
{
    struct Case
    {
        uint32_t item;
        std::vector<uint32_t> values;
        bool accepted;
        size_t offset;     // status byte offset to check
        uint32_t expected; // status value afterwards (word, or byte for offsets >= 48)
    };
    // The rows run in order on one driver, so a refused row expects what an earlier row left:
    // 12345 is refused and byte 12 stays at 96000. Item 15 stores its three values backwards, at
    // bytes 51, 50 and 49, and one value out of range refuses the set.
    const Case cases[] = {
        {1, {96000}, true, 12, 96000},
        {1, {12345}, false, 12, 96000},
        {1, {0}, false, 12, 96000},
        {2, {256}, true, 20, 256},
        {2, {16}, false, 20, 256},
        {2, {1024}, false, 20, 256},
        {2, {32}, true, 20, 32},
        {2, {512}, true, 20, 512},
        {3, {8}, true, 16, 8},
        {3, {0}, false, 16, 8},
        {3, {9}, false, 16, 8},
        {3, {1}, true, 16, 1},
        {8, {1}, true, 48, 1},
        {8, {2}, false, 48, 1},
        {8, {0}, true, 48, 0},
        {15, {10, 20, 30}, true, 51, 10},
        {15, {10, 20, 30}, true, 50, 20},
        {15, {10, 20, 30}, true, 49, 30},
        {15, {101, 20, 30}, false, 51, 10},
        {15, {5, 20, 300}, false, 49, 30},
        {5, {1}, false, 12, 96000},
        {4, {}, false, 12, 96000},
    };
    DriverSocket driver (runtimeFolder());
    for (const auto& c : cases)
    {
        EXPECT_EQ (driver.set (c.item, c.values), c.accepted) << "item " << c.item << " value " << c.values[0];
        const auto status = driver.status();
        // From byte 48 on the fields are single bytes; reading a word there would mix in the
        // neighbours.
        const uint32_t actual = c.offset >= 48 ? status[c.offset] : word (status, c.offset);
        EXPECT_EQ (actual, c.expected) << "item " << c.item << " value " << c.values[0];
    }
}

TEST_F (SimDriverTest, RateListAndAsioReset)
{
    client ("set", "driver", "rates", "44100,0,48000");
    DriverSocket driver (runtimeFolder());
    std::vector<uint8_t> reply;
    // The reply has the number of slots at byte 0 and the rates from byte 8. The empty slot counts
    // too, hence 3.
    ASSERT_TRUE (driver.param (4, 14, {}, reply));
    ASSERT_EQ (reply.size(), DriverFrame::paramSize);
    EXPECT_EQ (word (reply, 0), 3u);
    EXPECT_EQ (word (reply, 8), 44100u);
    EXPECT_EQ (word (reply, 12), 0u);
    EXPECT_EQ (word (reply, 16), 48000u);
    // 0 does occur in the list, so a plain search of it would wrongly accept this.
    EXPECT_FALSE (driver.set (1, {0})) << "an empty slot is not a rate";
    EXPECT_FALSE (driver.param (3, 14, {}, reply)) << "the list cannot be set";

    client ("set", "driver", "asio", "2");
    // Item 6 takes no value: it puts the asio field back from 2 to 1 and adds one to the reset
    // count.
    EXPECT_TRUE (driver.set (6, {}));
    EXPECT_EQ (word (driver.status(), 28), 1u);
    EXPECT_EQ (static_cast<int> (state()["driver"]["asioResets"]), 1);
}

TEST_F (SimDriverTest, RoutingMatrixRoundTrip)
{
    // 28 rows of 28 cells: 588 is row 21, column 0, and 335 is row 11, column 27.
    std::vector<int32_t> matrix (784, 0);
    matrix[588] = 1;
    matrix[335] = 1;
    matrix[12] = 7; // any non-zero value is kept as sent
    DriverSocket driver (runtimeFolder());
    std::vector<uint8_t> reply;
    ASSERT_TRUE (driver.command (8, matrix, reply));
    // Command 7 reads what command 8 stored. Its own matrix area is all zeros, which must not
    // overwrite the stored cells.
    ASSERT_TRUE (driver.command (7, {}, reply));
    ASSERT_EQ (reply.size(), DriverFrame::commandSize);
    // Request and reply place the matrix four bytes apart, so every cell is compared to catch a
    // shift.
    for (size_t cell = 0; cell < 784; ++cell)
        ASSERT_EQ (static_cast<int32_t> (word (reply, 4 * cell)), matrix[cell]) << "cell " << cell;
    EXPECT_FALSE (driver.command (9, {}, reply)) << "unknown command";

    const auto connected = state()["driver"]["connected"];
    // Pairs of row and column in cell order: 12, 335, 588. The 7 in cell 12 counts as connected.
    ASSERT_EQ (connected.size(), 3);
    EXPECT_EQ (static_cast<int> (connected[0][0]), 0);
    EXPECT_EQ (static_cast<int> (connected[0][1]), 12);
    EXPECT_EQ (static_cast<int> (connected[2][0]), 21);
    EXPECT_EQ (static_cast<int> (connected[2][1]), 0);

    client ("set", "driver", "cell", "0", "0", "1");
    ASSERT_TRUE (driver.command (7, {}, reply));
    EXPECT_EQ (word (reply, 0), 1u);
}

TEST_F (SimDriverTest, FailingRepliesErrorWordAndDelay)
{
    DriverSocket driver (runtimeFolder());
    client ("driver", "fail", "on");
    std::vector<uint8_t> reply;
    EXPECT_FALSE (driver.param (4, 4, {}, reply));
    EXPECT_FALSE (driver.set (3, {3}));
    client ("driver", "fail", "off");
    // 2 is the starting value; the refused 3 has left no trace.
    EXPECT_EQ (word (driver.status(), 16), 2u) << "a failed set is not stored";

    client ("driver", "error", "5");
    EXPECT_EQ (word (driver.status(), 24), 5u);

    // A delayed reply is held back until the delay ends or is set to 0.
    client ("driver", "delay", "60000");
    // On a thread of its own, since status blocks until the reply comes. The socket's five-second
    // time-out keeps running, so the delay has to be lifted well within it.
    auto heldReply = std::async (std::launch::async, [&] { return driver.status(); });
    const auto held = [&] { return static_cast<int> (state()["driver"]["repliesHeld"]); };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    // Waits until the driver really holds the reply; checking sooner could mistake a request still
    // on its way for a delayed one.
    while (held() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    ASSERT_EQ (held(), 1) << "the request was taken and its reply held back";
    // A wait of zero only looks: the reply must not have arrived yet.
    EXPECT_EQ (heldReply.wait_for (std::chrono::seconds (0)), std::future_status::timeout);
    client ("driver", "delay", "0");
    ASSERT_EQ (heldReply.wait_for (std::chrono::seconds (10)), std::future_status::ready);
    EXPECT_EQ (word (heldReply.get(), 24), 5u);
    EXPECT_EQ (held(), 0);
}

TEST_F (SimDriverTest, FramesOfTheWrongSizeFailOrDropThePeer)
{
    DriverSocket driver (runtimeFolder());
    bool flag = true;
    std::vector<uint8_t> reply;
    const struct
    {
        uint32_t code;
        size_t size;
    } refused[] = {{DriverFrame::paramCode, 100},   {DriverFrame::paramCode, 129}, {DriverFrame::paramCode, 4096},
                   {DriverFrame::commandCode, 128}, {DriverFrame::commandCode, 0}, {0x1234, 128}};
    // All of these use one connection. Each wrong size gets a failure reply and the next frame is
    // still understood, because the stated length matches the bytes sent.
    for (const auto& r : refused)
    {
        ASSERT_TRUE (driver.exchange (r.code, std::vector<uint8_t> (r.size, 0), flag, reply)) << r.size;
        EXPECT_FALSE (flag) << "code " << r.code << " with " << r.size << " bytes";
    }

    // Longer than any block: the stream cannot be trusted any more.
    const auto header = DriverFrame::encode (DriverFrame::commandCode, nullptr, 0);
    std::vector<uint8_t> tooLong (header);
    // The payload length is at byte 4 of the header. Only the header is sent, so the driver has to
    // refuse 5000 without waiting for the payload.
    DriverFrame::putWord (&tooLong[4], 5000);
    ASSERT_TRUE (UnixSocket::writeAll (driver.fd, tooLong.data(), tooLong.size()));
    // The driver closes at once: the end of the stream comes long before the socket's
    // five-second time-out would end the wait with an error instead.
    uint8_t byte = 0;
    EXPECT_EQ (::recv (driver.fd, &byte, 1, 0), 0) << "the peer is dropped at once";

    // A peer that closes in the middle of a frame leaves the driver serving others.
    {
        // Only 60 bytes of a frame with a 128-byte payload are sent before the end of the scope
        // closes the socket.
        DriverSocket partial (runtimeFolder());
        auto frame = DriverFrame::encode (DriverFrame::paramCode, std::vector<uint8_t> (128, 0).data(), 128);
        ASSERT_TRUE (UnixSocket::writeAll (partial.fd, frame.data(), 60));
    }
    DriverSocket other (runtimeFolder());
    EXPECT_EQ (word (other.status(), 12), 48000u);
}
