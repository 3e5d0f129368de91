// SPDX-License-Identifier: GPL-3.0-or-later
// The library's entry points on Windows: one player for the whole process.
#include "libmp3.h"
#include "windows/MciPlayer.h"

#define LIBMP3_EXPORT extern "C" __declspec(dllexport)

namespace
{
MciPlayer& player()
{
    static MciPlayer instance;
    return instance;
}
} // namespace

LIBMP3_EXPORT int Load (const uint16_t* path)
{
    if (path == nullptr)
        return -1;
    // Windows paths are UTF-16 already.
    return player().load (reinterpret_cast<const wchar_t*> (path));
}

LIBMP3_EXPORT int Play()
{
    return player().play();
}

LIBMP3_EXPORT int Stop()
{
    return player().stop();
}

LIBMP3_EXPORT int SetVolume (int32_t level)
{
    return player().setVolume (level);
}

LIBMP3_EXPORT int IsPlaying()
{
    return player().isPlaying() ? 1 : 0;
}
