// SPDX-License-Identifier: GPL-3.0-or-later
// The library's entry points: one player for the whole process.
#include "DebugLine.h"
#include "Mp3Player.h"
#include "libmp3.h"

#include <alsa/asoundlib.h>
#include <cstdarg>

#define LIBMP3_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
// ALSA reports a machine without sound cards on stderr, line after line; here its reports
// become debug lines like the player's own.
void alsaReport (const char* file, int line, const char* function, int, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start (arguments, format);
    std::vsnprintf (text, sizeof (text), format, arguments);
    va_end (arguments);
    debugLine (std::string ("alsa ") + file + ":" + std::to_string (line) + " " + function + ": " + text);
}

// ALSA keeps its handler after the library has been unloaded; it gets its own back first.
struct QuietAlsa
{
    QuietAlsa() { snd_lib_error_set_handler (alsaReport); }
    ~QuietAlsa() { snd_lib_error_set_handler (nullptr); }
};

Mp3Player& player()
{
    // Destroyed when the library is unloaded, in the reverse order: the player stops a
    // playing file first.
    static QuietAlsa quietAlsa;
    static Mp3Player instance;
    return instance;
}

void appendUtf8 (std::string& out, uint32_t c)
{
    if (c < 0x80)
    {
        out.push_back (static_cast<char> (c));
        return;
    }
    if (c < 0x800)
    {
        out.push_back (static_cast<char> (0xC0 | (c >> 6)));
    }
    else if (c < 0x10000)
    {
        out.push_back (static_cast<char> (0xE0 | (c >> 12)));
        out.push_back (static_cast<char> (0x80 | ((c >> 6) & 0x3F)));
    }
    else
    {
        out.push_back (static_cast<char> (0xF0 | (c >> 18)));
        out.push_back (static_cast<char> (0x80 | ((c >> 12) & 0x3F)));
        out.push_back (static_cast<char> (0x80 | ((c >> 6) & 0x3F)));
    }
    out.push_back (static_cast<char> (0x80 | (c & 0x3F)));
}

// The file system speaks UTF-8; a lone surrogate becomes U+FFFD and names no file.
std::string utf8Path (const uint16_t* path)
{
    std::string out;
    for (; *path != 0; ++path)
    {
        uint32_t c = *path;
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && path[1] >= 0xDC00 && path[1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (*++path - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        appendUtf8 (out, c);
    }
    return out;
}
} // namespace

LIBMP3_EXPORT int Load (const uint16_t* path)
{
    if (path == nullptr)
        return -1;
    return player().load (utf8Path (path));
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
