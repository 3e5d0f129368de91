// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/SetupApiDriverDevices.h"

#include "platform/windows/WindowsDriverConnection.h"

#include <vector>

namespace
{
// KSCATEGORY_AUDIO, the kernel-streaming audio interface class.
const GUID audioInterfaceClass = {0x6994ad04, 0x93ef, 0x11d0, {0xa3, 0xcc, 0x00, 0xa0, 0xc9, 0x22, 0x31, 0x96}};

// The service name property holds at most 256 bytes.
constexpr DWORD serviceBytes = 256;
// A device instance identifier's longest form, terminator included (MAX_DEVICE_ID_LEN).
constexpr DWORD instanceIdLength = 200;
} // namespace

SetupApiDriverDevices::~SetupApiDriverDevices()
{
    release();
}

void SetupApiDriverDevices::release()
{
    if (devices != INVALID_HANDLE_VALUE)
        ::SetupDiDestroyDeviceInfoList (devices);
    // Marks the set as gone, so that a later release, such as the destructor's, does not destroy
    // it twice.
    devices = INVALID_HANDLE_VALUE;
}

// Each id is a device's index in the set kept in the devices member. A new search destroys the
// former set, so ids from an earlier call must not be used after it. A search that finds no device
// still returns true with an empty list; false means the search itself failed.
bool SetupApiDriverDevices::listDevices (juce::StringArray& ids)
{
    ids.clear();
    release();
    devices = ::SetupDiGetClassDevsW (&audioInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (devices == INVALID_HANDLE_VALUE)
        return false;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof (device);
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo (devices, index, &device); ++index)
        ids.add (juce::String (static_cast<int> (index)));
    return true;
}

// Expects an id from the latest listDevices: the number is looked up in the current set, and text
// without digits would read as 0, the first device.
bool SetupApiDriverDevices::deviceOf (const juce::String& id, SP_DEVINFO_DATA& device) const
{
    device = {};
    device.cbSize = sizeof (device);
    return devices != INVALID_HANDLE_VALUE &&
           ::SetupDiEnumDeviceInfo (devices, static_cast<DWORD> (id.getIntValue()), &device);
}

std::optional<juce::String> SetupApiDriverDevices::readService (const juce::String& id)
{
    SP_DEVINFO_DATA device;
    if (!deviceOf (id, device))
        return std::nullopt;
    // The array has 256 / 2 + 1 = 129 characters while the call may fill only 256 bytes, so the
    // last one stays zero and ends the text even if the stored value has no terminator.
    wchar_t service[serviceBytes / sizeof (wchar_t) + 1] = {};
    if (!::SetupDiGetDeviceRegistryPropertyW (devices, &device, SPDRP_SERVICE, nullptr,
                                              reinterpret_cast<PBYTE> (service), serviceBytes, nullptr))
        return std::nullopt;
    return juce::String (service);
}

// Goes from the listed device to its instance identifier, then searches again for that one device
// to get a set of its interfaces, whose first path is returned. The second set is local and leaves
// the listed one, and its ids, untouched.
std::optional<juce::String> SetupApiDriverDevices::readInterfacePath (const juce::String& id)
{
    SP_DEVINFO_DATA device;
    if (!deviceOf (id, device))
        return std::nullopt;
    wchar_t instance[instanceIdLength] = {};
    if (!::SetupDiGetDeviceInstanceIdW (devices, &device, instance, instanceIdLength, nullptr))
        return std::nullopt;

    // The first interface of the class on that device, present or not.
    const HDEVINFO own = ::SetupDiGetClassDevsW (&audioInterfaceClass, instance, nullptr, DIGCF_DEVICEINTERFACE);
    if (own == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<juce::String> path;
    SP_DEVICE_INTERFACE_DATA face{};
    face.cbSize = sizeof (face);
    DWORD size = 0;
    if (::SetupDiEnumDeviceInterfaces (own, nullptr, &audioInterfaceClass, 0, &face))
    {
        ::SetupDiGetDeviceInterfaceDetailW (own, &face, nullptr, 0, &size, nullptr);
        // The call above passes no buffer and is there only to learn the size. If it reports none,
        // size is still 0 and the path stays unset.
        if (size >= sizeof (SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        {
            std::vector<std::byte> storage (size);
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*> (storage.data());
            // SetupAPI wants the size of the fixed structure here, not of the whole buffer, and
            // refuses the call otherwise.
            detail->cbSize = sizeof (SP_DEVICE_INTERFACE_DETAIL_DATA_W);
            if (::SetupDiGetDeviceInterfaceDetailW (own, &face, detail, size, nullptr, nullptr))
                path = juce::String (detail->DevicePath);
        }
    }
    ::SetupDiDestroyDeviceInfoList (own);
    return path;
}

// errorCode is written only when opening fails. On success the returned connection owns the handle
// and closes it.
std::unique_ptr<DriverConnection> SetupApiDriverDevices::openControl (const juce::String& path, int& errorCode)
{
    // Overlapped, so that every request can be given up after its time.
    const HANDLE device = ::CreateFileW (path.toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (device == INVALID_HANDLE_VALUE)
    {
        errorCode = static_cast<int> (::GetLastError());
        return nullptr;
    }
    return std::make_unique<WindowsDriverConnection> (device, requestTimeoutMs);
}
