// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DriverChannel.h"

#include "device/DriverFrame.h"
#include "platform/DebugLog.h"

namespace
{
const char* const driverService = "sraudiosrv";
const char* const controlName = "xmosctl";
} // namespace

DriverChannel::DriverChannel (std::unique_ptr<DriverDevices> d) : devices (std::move (d)) {}

DriverChannel::~DriverChannel()
{
    close();
}

bool DriverChannel::open()
{
    const std::lock_guard<std::mutex> guard (lock);
    connection.reset();

    const auto interfacePath = findDriverInterface();
    if (!interfacePath)
        return false;

    const auto controlPath = controlPathFor (*interfacePath);
    if (controlPath.isEmpty())
        return false;

    int errorCode = 0;
    connection = devices->openControl (controlPath, errorCode);
    if (connection == nullptr)
    {
        DebugLog::write ("Can't open asio device " +
                         juce::String::toHexString (errorCode).paddedLeft ('0', 8).toUpperCase());
        return false;
    }
    DebugLog::write ("Open Device success");
    return true;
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

juce::String DriverChannel::controlPathFor (const juce::String& interfacePath)
{
    const int slash = interfacePath.lastIndexOfChar ('/');
    // Without a separator everything after the first character is the replaced component.
    const int keep = slash >= 0 ? slash + 1 : juce::jmin (1, interfacePath.length());
    const auto path = interfacePath.substring (0, keep) + controlName;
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
    return connection->transact (code, input, output, size) ? 0 : failedResult;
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
        if (offset + 4 > block.size())
            break;
        DriverFrame::putWord (block.data() + offset, value);
        offset += 4;
    }
    return block;
}
