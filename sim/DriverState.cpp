// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriverState.h"

#include "device/DriverFrame.h"

#include <algorithm>

namespace
{
constexpr uint32_t opSet = 3;
constexpr uint32_t opGet = 4;
constexpr uint32_t commandRead = 7;
constexpr uint32_t commandWrite = 8;

DriverState::Reply failure()
{
    return {};
}
} // namespace

DriverState::Reply DriverState::handle (uint32_t code, const std::vector<uint8_t>& request)
{
    if (failing)
        return failure();
    if (code == DriverFrame::paramCode && request.size() == DriverFrame::paramSize)
        return parameter (request);
    if (code == DriverFrame::commandCode && request.size() == DriverFrame::commandSize)
        return command (request);
    return failure();
}

std::array<uint8_t, 128> DriverState::statusBlock() const
{
    std::array<uint8_t, 128> block{};
    DriverFrame::putWord (&block[0], firstWord);
    DriverFrame::putWord (&block[4], productId);
    DriverFrame::putWord (&block[12], rate);
    DriverFrame::putWord (&block[16], latency);
    DriverFrame::putWord (&block[20], buffer);
    DriverFrame::putWord (&block[24], errorWord);
    DriverFrame::putWord (&block[28], asioState);
    DriverFrame::putWord (&block[32], version);
    DriverFrame::putWord (&block[40], runCounter);
    block[48] = duckingOn;
    block[49] = duckingThreshold;
    block[50] = duckingDepth;
    block[51] = duckingSpeed;
    return block;
}

bool DriverState::rateIsOffered (uint32_t candidate) const
{
    return candidate != 0 && std::find (rates.begin(), rates.end(), candidate) != rates.end();
}

DriverState::Reply DriverState::parameter (const std::vector<uint8_t>& request)
{
    const uint32_t operation = DriverFrame::getWord (&request[0]);
    const uint32_t item = DriverFrame::getWord (&request[4]);
    if (operation == opGet)
        return getItem (item);
    if (operation != opSet || !setItem (item, &request[8]))
        return failure();
    return {true, std::vector<uint8_t> (DriverFrame::paramSize, 0)};
}

bool DriverState::setItem (uint32_t item, const uint8_t* values)
{
    const uint32_t first = DriverFrame::getWord (values);
    switch (item)
    {
        case 1:
            if (!rateIsOffered (first))
                return false;
            rate = first;
            return true;
        case 2:
            if (first < 32 || first > 512)
                return false;
            buffer = first;
            return true;
        case 3:
            if (first < 1 || first > 8)
                return false;
            latency = first;
            return true;
        case 6:
            ++asioResets;
            asioState = 1;
            return true;
        case 8:
            if (first > 1)
                return false;
            duckingOn = static_cast<uint8_t> (first);
            ++duckingSwitches;
            return true;
        case 15:
        {
            const uint32_t speed = first;
            const uint32_t depth = DriverFrame::getWord (values + 4);
            const uint32_t threshold = DriverFrame::getWord (values + 8);
            if (speed > 100 || depth > 100 || threshold > 100)
                return false;
            duckingSpeed = static_cast<uint8_t> (speed);
            duckingDepth = static_cast<uint8_t> (depth);
            duckingThreshold = static_cast<uint8_t> (threshold);
            return true;
        }
        default:
            return false;
    }
}

DriverState::Reply DriverState::getItem (uint32_t item)
{
    if (item == 4)
    {
        ++runCounter;
        const auto block = statusBlock();
        return {true, std::vector<uint8_t> (block.begin(), block.end())};
    }
    if (item != 14)
        return failure();

    Reply reply{true, std::vector<uint8_t> (DriverFrame::paramSize, 0)};
    const size_t count = std::min (rates.size(), maxRates);
    DriverFrame::putWord (&reply.bytes[0], static_cast<uint32_t> (count));
    for (size_t i = 0; i < count; ++i)
        DriverFrame::putWord (&reply.bytes[8 + 4 * i], rates[i]);
    return reply;
}

DriverState::Reply DriverState::command (const std::vector<uint8_t>& request)
{
    const uint32_t number = DriverFrame::getWord (&request[0]);
    if (number == commandWrite)
    {
        for (size_t cell = 0; cell < matrixCells; ++cell)
            matrix[cell] = static_cast<int32_t> (DriverFrame::getWord (&request[4 + 4 * cell]));
    }
    else if (number != commandRead)
    {
        return failure();
    }

    Reply reply{true, std::vector<uint8_t> (DriverFrame::commandSize, 0)};
    for (size_t cell = 0; cell < matrixCells; ++cell)
        DriverFrame::putWord (&reply.bytes[4 * cell], static_cast<uint32_t> (matrix[cell]));
    return reply;
}
