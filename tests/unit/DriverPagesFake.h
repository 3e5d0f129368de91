// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A driver in memory for the rate bar's and the driver pages' unit tests: it answers the
// rate list, the status and the routing read from prepared blocks, keeps the matrix that is
// written, and records every set request and every routing write.

#include "device/DriverChannel.h"
#include "device/DriverDevices.h"
#include "device/DriverFrame.h"
#include "device/DriverRequests.h"
#include "routing/RouteMatrix.h"
#include "support/SettleRequests.h"

#include <algorithm>
#include <memory>
#include <vector>

struct FakePageDriver
{
    // One parameter request "set": item and values (words 2 onward).
    struct SetRequest
    {
        uint32_t item;
        std::vector<uint32_t> values;
    };

    DriverChannel::ParamBlock rateListReply{};
    DriverChannel::ParamBlock statusReply{};
    RouteMatrix matrix;
    bool failRateList = false;
    bool failStatus = false;
    bool failRouting = false;

    std::vector<SetRequest> sets;
    std::vector<RouteMatrix> routeWrites;
    int statusReads = 0;
    int routeReads = 0;

    void setRates (uint32_t count, const std::vector<uint32_t>& rates)
    {
        rateListReply.fill (0);
        DriverFrame::putWord (rateListReply.data(), count);
        for (size_t i = 0; i < rates.size() && 8 + 4 * i < rateListReply.size(); ++i)
            DriverFrame::putWord (rateListReply.data() + 8 + 4 * i, rates[i]);
    }

    void setStatusWord (size_t offset, uint32_t value) { DriverFrame::putWord (statusReply.data() + offset, value); }

    // rate, latency, buffer, version and the four ducking bytes (on, threshold, depth, speed)
    void setStatus (uint32_t rate, uint32_t latency, uint32_t buffer, uint32_t version,
                    std::array<uint8_t, 4> ducking = {0, 0, 0, 0})
    {
        setStatusWord (12, rate);
        setStatusWord (16, latency);
        setStatusWord (20, buffer);
        setStatusWord (32, version);
        std::copy (ducking.begin(), ducking.end(), statusReply.begin() + 48);
    }

    // The first `count` values of each set request of one item, in order.
    std::vector<std::vector<uint32_t>> setsOf (uint32_t item, size_t count = 1) const
    {
        std::vector<std::vector<uint32_t>> found;
        for (const auto& request : sets)
            if (request.item == item)
                found.emplace_back (request.values.begin(),
                                    request.values.begin() +
                                        static_cast<long> (std::min (count, request.values.size())));
        return found;
    }

    bool answer (uint32_t code, const uint8_t* input, uint8_t* output, size_t size)
    {
        std::fill (output, output + size, uint8_t{0});
        const uint32_t first = DriverFrame::getWord (input);
        if (code == DriverFrame::commandCode)
            return command (first, input, output);
        const uint32_t item = DriverFrame::getWord (input + 4);
        if (first == 3)
        {
            std::vector<uint32_t> values;
            for (size_t offset = 8; offset < size; offset += 4)
                values.push_back (DriverFrame::getWord (input + offset));
            sets.push_back ({item, values});
            return true;
        }
        if (item == 14 && !failRateList)
            return copy (rateListReply, output);
        if (item == 4 && !failStatus)
        {
            ++statusReads;
            return copy (statusReply, output);
        }
        return false;
    }

private:
    bool command (uint32_t number, const uint8_t* input, uint8_t* output)
    {
        if (failRouting)
            return false;
        if (number == 8)
        {
            matrix = RouteMatrix::readFrom (input + 4);
            routeWrites.push_back (matrix);
            return true;
        }
        ++routeReads;
        matrix.writeTo (output);
        return number == 7;
    }

    static bool copy (const DriverChannel::ParamBlock& block, uint8_t* output)
    {
        std::copy (block.begin(), block.end(), output);
        return true;
    }
};

class FakePageConnection : public DriverConnection
{
public:
    explicit FakePageConnection (std::shared_ptr<FakePageDriver> d) : driver (std::move (d)) {}

    bool transact (uint32_t code, const uint8_t* input, uint8_t* output, size_t size) override
    {
        return driver->answer (code, input, output, size);
    }

private:
    std::shared_ptr<FakePageDriver> driver;
};

// One audio device of the card's driver whose control device is the fake driver.
class FakePageDevices : public DriverDevices
{
public:
    explicit FakePageDevices (std::shared_ptr<FakePageDriver> d) : driver (std::move (d)) {}

    bool listDevices (juce::StringArray& ids) override
    {
        ids = {"0001"};
        return true;
    }

    std::optional<juce::String> readService (const juce::String&) override { return juce::String ("sraudiosrv"); }

    std::optional<juce::String> readInterfacePath (const juce::String&) override
    {
        return juce::String ("/fake/0001/global");
    }

    std::unique_ptr<DriverConnection> openControl (const juce::String&, int&) override
    {
        return std::make_unique<FakePageConnection> (driver);
    }

private:
    std::shared_ptr<FakePageDriver> driver;
};

// The driver's request thread on a fake driver, its channel open unless told otherwise. No
// one hears its news, so it does not poll: the driver sees the pages' requests alone. The
// test touches the fake driver only while the thread is idle, after settle().
struct FakeDriverChannel
{
    std::shared_ptr<FakePageDriver> driver = std::make_shared<FakePageDriver>();
    DriverRequests requests{std::make_unique<FakePageDevices> (driver), nullptr};

    explicit FakeDriverChannel (bool open = true)
    {
        if (open)
            requests.openNow();
        requests.start();
    }

    // Waits until every request posted so far has been answered and its reply delivered.
    bool settle() { return settleRequests (requests); }
};
