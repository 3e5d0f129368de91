// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceLock.h"

#include "platform/DebugLog.h"

#include <windows.h>

namespace
{
// "Local\" keeps the name inside the user's session: another user's panel is not blocked.
const wchar_t* const mutexName = L"Local\\Sorell.Panel.Instance";

HANDLE handleOf (std::intptr_t value)
{
    return reinterpret_cast<HANDLE> (value);
}
} // namespace

InstanceLock::InstanceLock() : InstanceLock (juce::File()) {}

InstanceLock::InstanceLock (const juce::File&)
{
    const HANDLE mutex = ::CreateMutexW (nullptr, FALSE, mutexName);
    if (mutex == nullptr)
    {
        DebugLog::write ("no single-instance lock: cannot create the mutex " + juce::String (::GetLastError()));
        return;
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
    {
        ::CloseHandle (mutex);
        result = State::taken;
        return;
    }
    // The system drops the name with the process's last handle, however the process ends.
    handle = reinterpret_cast<std::intptr_t> (mutex);
    result = State::held;
}

InstanceLock::~InstanceLock()
{
    if (handle != -1)
        ::CloseHandle (handleOf (handle));
}
