// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsDriverConnection.h"

WindowsDriverConnection::WindowsDriverConnection (HANDLE d, int timeout)
    : device (d), done (::CreateEventW (nullptr, TRUE, FALSE, nullptr)), timeoutMs (timeout)
{
}

WindowsDriverConnection::~WindowsDriverConnection()
{
    ::CloseHandle (device);
    if (done != nullptr)
        ::CloseHandle (done);
}

bool WindowsDriverConnection::transact (uint32_t code, const uint8_t* input, uint8_t* output, size_t size)
{
    if (done == nullptr)
        return false;
    OVERLAPPED request{};
    request.hEvent = done;
    ::ResetEvent (done);
    DWORD returned = 0;
    const auto bytes = static_cast<DWORD> (size);
    // The driver reads the input and writes the output in place (METHOD_NEITHER).
    if (::DeviceIoControl (device, code, const_cast<uint8_t*> (input), bytes, output, bytes, &returned, &request))
        return true;
    if (::GetLastError() != ERROR_IO_PENDING)
        return false;
    if (::WaitForSingleObject (done, static_cast<DWORD> (timeoutMs)) == WAIT_OBJECT_0)
        return ::GetOverlappedResult (device, &request, &returned, FALSE) != 0;

    // No answer in time: cancel, and wait for the cancellation so that the driver no longer
    // holds the caller's buffers.
    late = true;
    ::CancelIoEx (device, &request);
    ::GetOverlappedResult (device, &request, &returned, TRUE);
    return false;
}
