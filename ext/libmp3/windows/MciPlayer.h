// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

// The preview player on Windows: the system's media control interface opens the mp3 file
// (its "mpegvideo" device decodes through the system's own codecs) and plays it on the
// default output. One file at a time; every call is serialised.
class MciPlayer
{
public:
    ~MciPlayer();

    int load (const std::wstring& path);
    int play();
    int stop();
    int setVolume (int32_t level);
    bool isPlaying();

    // MCI's volume (0 to 1000, linear) for a level in hundredths of a decibel.
    static int mciVolume (int32_t level);

private:
    bool send (const std::wstring& command, std::wstring* answer = nullptr);
    void closeLocked();
    bool applyVolumeLocked();

    std::mutex lock; // guards everything below
    bool open = false;
    int32_t level = 0;
};
