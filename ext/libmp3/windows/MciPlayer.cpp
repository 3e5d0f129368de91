// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/MciPlayer.h"

#include <windows.h>

#include <mmsystem.h>

#include <cmath>

namespace
{
// Plays one file by sending MCI text commands to a device opened under this alias. load opens it,
// and the other commands name it by the alias while open is true. The methods ending in Locked
// expect the caller to hold the mutex, which is not recursive.
const wchar_t* const alias = L"sorell_preview";
}

MciPlayer::~MciPlayer()
{
    std::lock_guard<std::mutex> guard (lock);
    closeLocked();
}

bool MciPlayer::send (const std::wstring& command, std::wstring* answer)
{
    wchar_t buffer[128] = {};
    const MCIERROR error = ::mciSendStringW (command.c_str(), buffer, 128, nullptr);
    // Filled in on failure too, so the return value has to be checked first.
    if (answer != nullptr)
        *answer = buffer;
    return error == 0;
}

void MciPlayer::closeLocked()
{
    if (open)
        send (std::wstring (L"close ") + alias);
    open = false;
}

int MciPlayer::mciVolume (int32_t hundredthsOfDecibel)
{
    const double gain = std::pow (10.0, static_cast<double> (hundredthsOfDecibel) / 2000.0);
    // Rounded and kept within 0 to 1000: -1200 gives 251, 600 is cut to 1000, and -12000 rounds to
    // 0.
    return static_cast<int> (std::lround (std::min (1.0, std::max (0.0, gain)) * 1000.0));
}

bool MciPlayer::applyVolumeLocked()
{
    return send (std::wstring (L"setaudio ") + alias + L" volume to " + std::to_wstring (mciVolume (level)));
}

int MciPlayer::load (const std::wstring& path)
{
    std::lock_guard<std::mutex> guard (lock);
    // Frees the alias for the next open; a path refused below therefore still ends the previous
    // file.
    closeLocked();
    // A quote would end the file name early and let the rest be read as command words.
    if (path.empty() || path.find (L'"') != std::wstring::npos)
        return -1;
    if (!send (L"open \"" + path + L"\" type mpegvideo alias " + alias))
        return -1;
    open = true;
    applyVolumeLocked();
    return 0;
}

int MciPlayer::play()
{
    std::lock_guard<std::mutex> guard (lock);
    if (!open)
        return -1;
    return send (std::wstring (L"play ") + alias + L" from 0") ? 0 : -1;
}

int MciPlayer::stop()
{
    std::lock_guard<std::mutex> guard (lock);
    if (!open)
        return 0;
    return send (std::wstring (L"stop ") + alias) ? 0 : -1;
}

int MciPlayer::setVolume (int32_t newLevel)
{
    std::lock_guard<std::mutex> guard (lock);
    // Kept even with no file open, so that the next load applies it.
    level = newLevel;
    if (!open)
        return 0;
    return applyVolumeLocked() ? 0 : -1;
}

bool MciPlayer::isPlaying()
{
    std::lock_guard<std::mutex> guard (lock);
    std::wstring mode;
    return open && send (std::wstring (L"status ") + alias + L" mode", &mode) && mode == L"playing";
}
