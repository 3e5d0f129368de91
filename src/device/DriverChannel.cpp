// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DriverChannel.h"

#include "device/DriverFrame.h"
#include "platform/DebugLog.h"

namespace
{
// Finds the driver's control device, keeps one connection to it and carries fixed-size requests
// over it. The search takes the first device whose service name matches and derives the control
// path from its interface path. Requests run one at a time under lock; opening is always taken
// before lock, and the search itself runs without lock. A request that times out records the
// moment, which makes open() refuse until the back-off has passed.
const char* const driverService = "sraudiosrv";
const char* const controlName = "xmosctl";
} // namespace

DriverChannel::DriverChannel (std::unique_ptr<DriverDevices> d, Clock c)
    : devices (std::move (d)), clock (std::move (c))
{
}

DriverChannel::~DriverChannel()
{
    close();
}

bool DriverChannel::open()
{
    const std::lock_guard<std::mutex> serial (opening);
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Dropped before the back-off test, so even a refused open() leaves the channel closed and
        // requests return closedResult.
        connection.reset();
        // After a time-out at 10.0 s, an open() at 10.4 s is refused and one at 11.0 s goes ahead.
        if (lastTimeOut && clock() - *lastTimeOut < reopenBackOff)
            return false;
        lastTimeOut.reset();
    }

    auto opened = connectControl();
    if (opened == nullptr)
        return false;
    const std::lock_guard<std::mutex> guard (lock);
    connection = std::move (opened);
    return true;
}

std::unique_ptr<DriverConnection> DriverChannel::connectControl()
{
    const auto interfacePath = findDriverInterface();
    if (!interfacePath)
        return nullptr;

    const auto controlPath = controlPathFor (*interfacePath, devices->pathSeparator());
    if (controlPath.isEmpty())
        return nullptr;

    int errorCode = 0;
    auto opened = devices->openControl (controlPath, errorCode);
    if (opened == nullptr)
    {
        DebugLog::write ("Can't open asio device " +
                         juce::String::toHexString (errorCode).paddedLeft ('0', 8).toUpperCase());
        return nullptr;
    }
    DebugLog::write ("Open Device success");
    return opened;
}

std::optional<juce::String> DriverChannel::findDriverInterface()
{
    juce::StringArray ids;
    if (!devices->listDevices (ids))
    {
        DebugLog::write ("Invalid handle info value");
        return std::nullopt;
    }

    for (const auto& id : ids)
    {
        // An unreadable service name ends the search, as the system's enumeration does.
        const auto service = devices->readService (id);
        if (!service)
            return std::nullopt;
        if (service->equalsIgnoreCase (driverService))
            return devices->readInterfacePath (id);
    }
    return std::nullopt;
}

juce::String DriverChannel::controlPathFor (const juce::String& interfacePath, juce::juce_wchar separator)
{
    // "/a/b/c" keeps "/a/b/" and becomes "/a/b/xmosctl"; "abc" has no separator and becomes
    // "axmosctl".
    const int slash = interfacePath.lastIndexOfChar (separator);
    // Without a separator everything after the first character is the replaced component.
    const int keep = slash >= 0 ? slash + 1 : juce::jmin (1, interfacePath.length());
    const auto path = interfacePath.substring (0, keep) + controlName;
    // The added 1 is the terminator: 1023 characters still fit, 1024 give an empty path, and
    // connectControl() then opens nothing.
    if (path.length() + 1 > pathCapacity)
        return {};
    return path;
}

void DriverChannel::close()
{
    const std::lock_guard<std::mutex> guard (lock);
    connection.reset();
}

bool DriverChannel::isOpen() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return connection != nullptr;
}

int DriverChannel::paramRequest (const ParamBlock& input, ParamBlock& output)
{
    return request (DriverFrame::paramCode, input.data(), output.data(), input.size());
}

int DriverChannel::commandRequest (const CommandBlock& input, CommandBlock& output)
{
    return request (DriverFrame::commandCode, input.data(), output.data(), input.size());
}

int DriverChannel::request (uint32_t code, const uint8_t* input, uint8_t* output, size_t size)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (connection == nullptr)
        return closedResult;
    if (connection->transact (code, input, output, size))
        return 0;
    // Only the first time-out is stamped, so further ones do not extend the pause; open() clears
    // the stamp once the pause is over. The connection stays installed after a failure, and
    // isOpen() remains true until open() or close() drops it.
    if (connection->timedOut() && !lastTimeOut)
    {
        lastTimeOut = clock();
        DebugLog::write ("driver did not answer in time; not reopened for a second");
    }
    return failedResult;
}

DriverChannel::ParamBlock DriverChannel::makeParam (uint32_t operation, uint32_t item,
                                                    std::initializer_list<uint32_t> values)
{
    ParamBlock block{};
    DriverFrame::putWord (block.data(), operation);
    DriverFrame::putWord (block.data() + 4, item);
    size_t offset = 8;
    for (const auto value : values)
    {
        // The values start at byte 8, so a 128-byte block has room for 30; further ones are
        // dropped silently. Words without a value stay zero.
        if (offset + 4 > block.size())
            break;
        DriverFrame::putWord (block.data() + offset, value);
        offset += 4;
    }
    return block;
}
