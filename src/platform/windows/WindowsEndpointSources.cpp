// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsEndpointSources.h"

#include "platform/RuntimeFolder.h"

#include <windows.h>

#include <mmdeviceapi.h>
#include <propidl.h>
#include <propkeydef.h>

namespace
{
// The endpoint's friendly name.
const PROPERTYKEY friendlyNameKey = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}},
                                     14};

// Holds the one source object in use, made on first call; get() reads it and install() swaps it.
std::unique_ptr<EndpointSources>& installed()
{
    static std::unique_ptr<EndpointSources> sources = std::make_unique<WindowsEndpointSources>();
    return sources;
}

// Releases a COM pointer at the end of its scope, so early returns leak no reference.
template <typename Interface> struct Released
{
    Interface* pointer = nullptr;
    ~Released()
    {
        if (pointer != nullptr)
            pointer->Release();
    }
};

juce::String friendlyName (IMMDevice* device)
{
    Released<IPropertyStore> store;
    if (FAILED (device->OpenPropertyStore (STGM_READ, &store.pointer)))
        return {};
    PROPVARIANT value;
    ::PropVariantInit (&value);
    juce::String name;
    // The type is checked first because pwszVal is valid only for VT_LPWSTR. The text is copied
    // into name before PropVariantClear frees it.
    if (SUCCEEDED (store.pointer->GetValue (friendlyNameKey, &value)) && value.vt == VT_LPWSTR)
        name = juce::String (value.pwszVal);
    ::PropVariantClear (&value);
    return name;
}

// "active<TAB>name" lines of the render endpoints in one state, the first `limit` of them.
juce::String endpointLines (IMMDeviceEnumerator* enumerator, DWORD state, const char* label, UINT limit)
{
    Released<IMMDeviceCollection> collection;
    if (FAILED (enumerator->EnumAudioEndpoints (eRender, state, &collection.pointer)))
        return {};
    // Stays 0 if GetCount fails, which gives no lines.
    UINT count = 0;
    collection.pointer->GetCount (&count);
    juce::String lines;
    for (UINT i = 0; i < count && i < limit; ++i)
    {
        Released<IMMDevice> device;
        if (SUCCEEDED (collection.pointer->Item (i, &device.pointer)))
            lines << label << "\t" << friendlyName (device.pointer) << "\n";
    }
    return lines;
}

juce::String systemEndpoints()
{
    // COM may already be initialised on this thread. In the same mode the call still succeeds and
    // needs its own CoUninitialize; in another mode it fails, and the enumerator can be used
    // without one.
    const HRESULT com = ::CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED);
    juce::String lines;
    Released<IMMDeviceEnumerator> enumerator;
    if (SUCCEEDED (::CoCreateInstance (__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                       reinterpret_cast<void**> (&enumerator.pointer))))
    {
        // Applies to each state by itself: 60 active and 3 disabled endpoints give 50 + 3 = 53
        // lines.
        constexpr UINT perState = 50;
        lines << endpointLines (enumerator.pointer, DEVICE_STATE_ACTIVE, "active", perState)
              << endpointLines (enumerator.pointer, DEVICE_STATE_DISABLED, "disabled", perState);
    }
    // Released by hand because the holder's destructor would run only after CoUninitialize.
    // Clearing the pointer keeps that destructor from releasing it again.
    if (enumerator.pointer != nullptr)
    {
        enumerator.pointer->Release();
        enumerator.pointer = nullptr;
    }
    if (SUCCEEDED (com))
        ::CoUninitialize();
    return lines;
}
} // namespace

const EndpointSources& EndpointSources::get()
{
    return *installed();
}

// Hands the former object back to the caller, who can install it again later. References from
// get() last only as long as their object, and a null argument would leave get() nothing to refer
// to.
std::unique_ptr<EndpointSources> EndpointSources::install (std::unique_ptr<EndpointSources> sources)
{
    auto previous = std::move (installed());
    installed() = std::move (sources);
    return previous;
}

juce::String WindowsEndpointSources::publishedText() const
{
    auto lines = systemEndpoints();
    const auto runtime = RuntimeFolder::get();
    // Without a runtime folder this is an empty juce::File, which does not exist as a file, so
    // only the system's lines are returned.
    const auto published = runtime != juce::File() ? runtime.getChildFile ("endpoints") : juce::File();
    if (published.existsAsFile())
        lines << published.loadFileAsString();
    return lines;
}
