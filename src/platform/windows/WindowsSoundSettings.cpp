// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/WindowsSoundSettings.h"

#include <windows.h>

namespace
{
// Keeps the one SoundSettings instance that get and install share, created as a
// WindowsSoundSettings on first use. install puts another in its place and hands the previous one,
// with its ownership, back to the caller.
std::unique_ptr<SoundSettings>& installed()
{
    static std::unique_ptr<SoundSettings> settings = std::make_unique<WindowsSoundSettings>();
    return settings;
}
} // namespace

SoundSettings& SoundSettings::get()
{
    return *installed();
}

std::unique_ptr<SoundSettings> SoundSettings::install (std::unique_ptr<SoundSettings> settings)
{
    // From here until the next line the holder is empty, so get must not be called in between.
    auto previous = std::move (installed());
    installed() = std::move (settings);
    return previous;
}

bool WindowsSoundSettings::open()
{
    // WinExec answers above 31 when the program was started.
    return ::WinExec ("mmc devmgmt.msc", SW_SHOWNORMAL) > 31;
}
