// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/BridgeDriverDevices.h"

#include "SimWire.h"
#include "platform/windows/BridgeDriverConnection.h"
#include "windows/BridgeSocket.h"

#include <windows.h>

namespace
{
// The service name property holds at most 256 bytes.
constexpr juce::int64 serviceLimit = 256;
constexpr juce::int64 interfaceLimit = 8192;

// Reads the file whole, or gives nothing when it cannot be opened or is longer than the limit;
// exactly `limit` bytes still pass. White space at the end, such as a closing line break, is
// removed so that it does not become part of a name or path.
std::optional<juce::String> readSmallFile (const juce::File& file, juce::int64 limit)
{
    juce::FileInputStream in (file);
    if (!in.openedOk() || in.getTotalLength() > limit)
        return std::nullopt;
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes);
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()))
        .trimEnd();
}
} // namespace

BridgeDriverDevices::BridgeDriverDevices (const juce::File& folder) : runtime (folder) {}

bool BridgeDriverDevices::listDevices (juce::StringArray& ids)
{
    // The list is replaced, not extended: entries from an earlier call must not survive a device
    // that is gone.
    ids.clear();
    // No folder: nothing published, no devices present.
    for (const auto& entry : devicesFolder().findChildFiles (juce::File::findDirectories, false))
        ids.add (entry.getFileName());
    // The folder search promises no order; sorting (with case significant) gives the same list for
    // the same folders.
    ids.sort (false);
    return true;
}

std::optional<juce::String> BridgeDriverDevices::readService (const juce::String& id)
{
    return readSmallFile (devicesFolder().getChildFile (id).getChildFile ("service"), serviceLimit);
}

std::optional<juce::String> BridgeDriverDevices::readInterfacePath (const juce::String& id)
{
    // The simulator's own (Linux) path: the bridge knows the device by it.
    return readSmallFile (devicesFolder().getChildFile (id).getChildFile ("interface"), interfaceLimit);
}

std::unique_ptr<DriverConnection> BridgeDriverDevices::openControl (const juce::String& path, int& errorCode)
{
    // The path tells the bridge which device is meant. The socket then belongs to the connection
    // object, which closes it.
    const auto socket = BridgeSocket::connect (SimWire::bridgeToDriver, path.toStdString(), requestTimeoutMs);
    if (socket == BridgeSocket::none)
    {
        // One code stands for every failed connection, whatever the cause; on success errorCode is
        // left untouched.
        errorCode = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    return std::make_unique<BridgeDriverConnection> (socket, requestTimeoutMs);
}
